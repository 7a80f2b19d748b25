// The one interface the game draws and reads through. Every operation validates its
// arguments (an out-of-range position, colour or pause is fatal), draws on the BoardSurface
// and lets the backend pump events. Handlers run only at pumps, to their end, never
// re-entered; the function-key handlers keep the text cursor and colour of what they
// interrupt.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/backend.h"
#include "display/board_surface.h"
#include "display/key_focus.h"

namespace display {

class Recorder;

// Thrown to unwind to main when the program ends: EndProgram, the window closed, or a
// script that ran out while the program waited (status 3).
struct ProgramEnd {
  int status = 0;
};

// Thrown for an out-of-range argument; main reports it through the backend and exits with 1.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A set of the boards a runtime draws on: bit 0 is the desk, the board a game at one desk
// shows; bit s is the board of seat s, which a runtime may keep besides it (AddSeatBoards).
using Audience = std::uint32_t;
inline constexpr Audience kDeskAudience = 1;
inline constexpr Audience kEveryBoard = ~Audience{0};
// A board for each of the eight seats a game can have, and one past them: the board of a seat
// that holds no cards, which shows the game as a watcher may see it.
inline constexpr int kMaxSeatBoards = 9;
inline constexpr int kWatcherBoard = kMaxSeatBoards;
constexpr Audience SeatAudience(int seat) {
  return Audience{1} << seat;
}

// How many typed characters wait at most for the game to take them: keys typed while the game
// reads none (a script's `type` lines during a click wait, say) would otherwise pile up
// without end. Two whole lines of the longest a script may type fit.
inline constexpr std::size_t kKeyBufferLimit = 8192;

// Whether the runtime draws. An undrawn runtime checks every argument as a drawn one does,
// so a fault stays a fault, but leaves the board as it is and lets no pause run: the same
// game, played as fast as its logic allows, for look-aheads and proofs. Its waits still
// hand over the backend's events.
enum class Drawing { kDrawn, kUndrawn };

class Runtime {
 public:
  using Handler = std::function<void()>;
  friend class AudienceScope;

  explicit Runtime(Backend& backend, Drawing drawing = Drawing::kDrawn);

  // --- text ---------------------------------------------------------------------------------
  // Inline, as the board calls them more often than anything else.
  void MoveTextCursor(int col, int row) {
    if (col < 0 || col >= kTextColumns || row < 0 || row >= kTextRows) [[unlikely]] {
      RejectTextCursor(col, row);
    }
    cursor_col_ = col;
    cursor_row_ = row;
  }
  void SetTextColour(int colour) {
    if (colour < 0 || colour >= kTextColours) [[unlikely]]
      RejectTextColour(colour);
    text_colour_ = colour;
  }
  // Writes s at the cursor; the cursor follows it, or goes to column 0 of the next row when
  // newline is set. Text running past column 79 continues on the next row; text past the
  // last cell of the board is dropped.
  void PrintText(std::string_view s, bool newline = false);
  // A sign cell (blank or "-"), the digits, one blank.
  void PrintNumber(int x);
  // Each run of '#' is a right-aligned field for the next value; a value too wide for its
  // field prints in full after "%". Other characters print as they stand.
  void PrintFormatted(std::string_view picture, std::initializer_list<int> values);
  // Inline, as it is nearly always a span that ends on the cursor's row.
  void Blanks(int n) {
    if (!drawn_) return;
    if (plain_ && n > 0 && n <= kTextColumns - cursor_col_) [[likely]] {
      board_.BlankSpan(cursor_col_, cursor_row_, n);
      cursor_col_ += n;
      MaybePump();
      return;
    }
    BlanksElsewhere(n);
  }
  // n blanks from column col of each row first_row..last_row, as MoveTextCursor and Blanks
  // row by row would leave the board and the cursor; a block of the status column is
  // cleared this way on every turn.
  void BlankRows(int col, int first_row, int last_row, int n);
  // Sign cell and digits: 4 gives " 4", -3 gives "-3".
  static std::string NumberText(int x);

  // --- graphics -----------------------------------------------------------------------------
  void DrawBox(int x1, int y1, int x2, int y2, int colour, bool filled);
  void DrawGraphicText(std::string_view s, int x, int y, int sx, int sy, int colour);
  void ClearScreen();
  // The graphics of a rectangle (corners included) on every board, kept aside so that
  // RestoreGraphics can put back exactly what stood there.
  struct GraphicsPatch {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    std::vector<std::vector<std::uint8_t>> boards;  // the desk's first, then each seat's
  };
  GraphicsPatch SaveGraphics(int x1, int y1, int x2, int y2) const;
  void RestoreGraphics(const GraphicsPatch& patch);

  // --- input --------------------------------------------------------------------------------
  void SetClickHandler(Handler h);
  void ArmClick();
  void DisarmClick();
  BoardPoint LastClickPosition() const { return last_click_; }
  // key is 1 (F1) or 2 (F2).
  void SetFunctionKeyHandler(int key, Handler h);
  void EnableFunctionKey(int key, bool on);
  // The next typed character as text, "" if none. When the buffer is empty this is a block
  // point of the given kind: the backend may hand over one event. Typed keys that would pass
  // kKeyBufferLimit are dropped, an event's keys all together, so that a line stays whole.
  std::string PollKey(WaitKind kind = WaitKind::kKey);
  // Takes one press of a key that types no character (Escape, Tab, the cursor keys, F3 and
  // up, F1 or F2 while disabled), if one is waiting; never blocks. Such presses wait, counted,
  // until taken, as typed characters wait in the key buffer; PollKey never gives them, and
  // the number input takes them and ignores them.
  bool TakeNonCharacterKey();
  // The areas of the click wait about to block, in the order its prompt tests them. While the
  // click is armed and no handler runs, Tab and Shift+Tab, the arrow keys, Enter, Space and
  // Escape (where one is the prompt's "戻る") move a focus over them and click them as a mouse
  // press at the area's centre would (KeyFocus); other keys keep their way. The backend shows
  // the focus over the board once a key was used. Withdrawn when the wait has its answer.
  void OfferAreas(std::vector<ClickArea> areas);
  void WithdrawAreas();
  // The focused area while the focus is shown.
  std::optional<BoardRect> Focus() const { return focus_.Shown(); }
  // One iteration of a wait: presents the board, hands over the event the backend gives at
  // this block point together with every event that has arrived already, and then runs the
  // handlers.
  void WaitForInput(WaitKind kind);
  // Reads a whole number typed at the cursor. Each read first blanks the field, from the
  // cursor's column to column 79 of its row; typed characters echo there in the current text
  // colour, Backspace takes back the last one, keys that would not fit in the field are
  // ignored, and Enter ends the line. A number is optional blanks, an optional sign (+ or -),
  // one or more ASCII digits and optional blanks; anything else (an empty line, blanks only,
  // "1.5", "12abc", "--1", full-width digits) prints `retry_prompt` at the input column of
  // the next row and reads again in the same field. On the last row the prompt
  // goes in the field itself and stays there until the next key is typed.
  // A number beyond the range of int gives INT_MAX or INT_MIN, so a range test rejects it.
  // Afterwards the cursor stands at column 0 of the next row, as after a printed line.
  int InputNumber(std::string_view retry_prompt);
  void Pause(int hundredths);
  [[noreturn]] void EndProgram();

  // --- beside the board ---------------------------------------------------------------------
  // Hands one more line to the backend to show beside the board (never on it). A colour out
  // of 0-7 is fatal, as on the board. Nothing is pumped: the game goes on exactly as without
  // the line, and the window shows it with its next present.
  void AddSideLine(SideLine line);
  void ClearSideLines();
  bool ShowsSideText() const { return backend_.ShowsSideText(); }

  // --- boards for each seat -----------------------------------------------------------------
  // Keeps a board for every seat from 1 to `seats` (1-8) besides the desk; a seat's board
  // that is new starts as a copy of the desk as it stands. From then on every drawing goes
  // to the boards of the audience (every board unless an AudienceScope says otherwise), and
  // a present hands the backend the seat boards too.
  void AddSeatBoards(int seats);
  int SeatBoardCount() const { return static_cast<int>(seat_boards_.size()); }
  // Seat `seat`'s board (1 to SeatBoardCount()); out of range is fatal.
  const BoardSurface& SeatBoard(int seat) const;
  // Has the desk and every seat board, those added later too, keep what each drawing call
  // changes (BoardSurface::RecordDamage), for a backend that sends only that.
  void RecordDamage();
  Audience CurrentAudience() const { return audience_; }
  // The desk and every seat board the runtime keeps.
  Audience Boards() const { return (SeatAudience(SeatBoardCount() + 1) - 1); }

  // --- for main, tests and tools ------------------------------------------------------------
  // The desk.
  const BoardSurface& Board() const { return board_; }
  bool Drawn() const { return drawn_; }
  // 0-79, or 80 once text has filled the row: the next character then starts the next row.
  int CursorColumn() const { return cursor_col_; }
  int CursorRow() const { return cursor_row_; }
  int TextColour() const { return text_colour_; }
  bool ClickArmed() const { return click_armed_; }
  bool FunctionKeyEnabled(int key) const;
  // Appends "wait K KIND" and the 24 text rows (the screen before the event takes effect) at
  // every block point that hands an event over, and when the script runs out; K counts the
  // hand-overs from 1, so entry K shows the screen that event K of the script met.
  void SetTrace(std::ostream* trace) { trace_ = trace; }
  // Writes one more line of its own after the rows of each trace entry.
  void SetTraceLine(std::function<std::string()> line) { trace_line_ = std::move(line); }
  // Tells `recorder` every event acted on at a block point, the end of each block point and
  // of each pause. While it records, a key, function key or close that arrives while the
  // game draws waits for the next block point, since a replay hands events over only there.
  void SetRecorder(Recorder* recorder) { recorder_ = recorder; }
  // Takes pending events and runs pending handlers now.
  void Pump();
  // Presents the board if it changed since the last present.
  void PresentIfChanged();

 private:
  // Calls draw(board) for every board of the audience, each from the cursor as it stands; the
  // cursor moves the same on every board, as it follows the text alone.
  // Out of line, so that the calls without seat boards stay as small as they were. A drawing
  // on the graphics layer names the lines it may change, top..bottom, for the boards to share
  // the bands they draw alike (BoardSurface::DrawAlike); text names none.
  template <class Draw>
  [[gnu::noinline]] void DrawOnAudience(Draw draw, int top = 0, int bottom = -1);
  // Calls visit(board) for every board of the audience, the desk first.
  template <class Visit>
  void ForEachOfAudience(Visit visit);
  // Blanks that do not all fit on the cursor's row, or none, or blanks on the boards of the
  // audience.
  void BlanksElsewhere(int n);
  // Writes n blanks from the cursor on `board` and moves the cursor past them.
  void WriteBlanks(BoardSurface& board, int n);
  // The generation of every board together: it changes whenever any board does.
  std::uint64_t BoardsGeneration() const {
    if (seat_boards_.empty()) [[likely]]
      return board_.Generation();
    return SeatBoardsGeneration();
  }
  std::uint64_t SeatBoardsGeneration() const;
  // The faults of MoveTextCursor and SetTextColour.
  [[noreturn]] static void RejectTextCursor(int col, int row);
  [[noreturn]] static void RejectTextColour(int colour);
  // Writes one character at the cursor and moves it on; a character that does not fit on
  // the row goes to the start of the next one, and past the last cell it is dropped.
  void PutCharAtCursor(BoardSurface& board, char32_t code);
  // PrintFormatted for a long picture or one whose fields and values differ in number:
  // checked first, then written in pieces as long as the text is.
  void PrintFormattedInPieces(std::string_view picture, std::initializer_list<int> values);
  void WriteFormattedInPieces(BoardSurface& board, std::string_view picture,
                              std::initializer_list<int> values);
  // PrintText on the boards of the audience.
  [[gnu::noinline]] void PrintTextOnAudience(std::string_view s, bool newline);
  // BlankRows as MoveTextCursor and Blanks row by row make it.
  void BlankRowsOneByOne(int col, int first_row, int last_row, int n);
  [[gnu::always_inline]] static inline void PutBox(BoardSurface& board, int x1, int y1, int x2,
                                                   int y2, int colour, bool filled);
  static void ClearBoard(BoardSurface& board);
  // On the desk, or on `board`: written once, inlined into both.
  void PutText(std::string_view utf8);
  [[gnu::always_inline]] inline void PutTextOn(BoardSurface& board, std::string_view utf8);
  // The rest of PutText from byte i, which a run could not write.
  void PutTextFrom(BoardSurface& board, std::string_view utf8, std::size_t i);
  // Text gathered on the stack for PutText, written whenever it would overflow and by Flush.
  class TextBuffer {
   public:
    TextBuffer(Runtime& runtime, BoardSurface& board) : runtime_(runtime), board_(board) {}
    // Pieces must end where decoding UTF-8 in pieces cannot differ from decoding the whole.
    void Append(std::string_view piece) {
      if (piece.size() > data_.size() - size_) {
        AppendAfterFlush(piece);
        return;
      }
      for (const char c : piece)
        data_[size_++] = c;
    }
    // A value right-aligned in a field of `width` cells, or "%" and the value in full when
    // it does not fit.
    void AppendField(int value, std::size_t width);
    void Flush();

   private:
    void AppendAfterFlush(std::string_view piece);

    Runtime& runtime_;
    BoardSurface& board_;
    std::array<char, 128> data_;
    std::size_t size_ = 0;
  };
  void NewLine();
  void Deliver(const InputEvent& event);
  // Takes a press at the event's position if the click is armed and it is on the board.
  bool TakeClick(const InputEvent& event);
  // Whether the event is a key the focus takes now, and if so acts on it.
  bool TakeFocusKey(const InputEvent& event);
  // Tells the backend of the focus when it is not what the backend shows.
  void ShowFocusIfChanged();
  // Delivers every event that has arrived already.
  void DeliverArrived();
  void RunPendingHandlers();
  void RunFunctionKeyHandler(int key);
  // Called after every drawing operation; inline, since it is nearly always nothing to do.
  void MaybePump() {
    const std::int64_t now = virtual_clock_ != nullptr ? *virtual_clock_ : backend_.NowMs();
    if (now >= next_due_ms_) PumpOrPresent(now);
  }
  // Sets when a drawing call next pumps or presents, after either was done.
  void ScheduleNextDue() {
    next_due_ms_ = last_pump_ms_ + kPumpIntervalMs;
    if (interactive_) next_due_ms_ = std::min(next_due_ms_, last_present_ms_ + kPresentIntervalMs);
  }
  // The rest of MaybePump once a pump or a present is due at `now`.
  void PumpOrPresent(std::int64_t now);
  // Presents, asks the backend for an event of the given kind, hands it over with every
  // event that has arrived meanwhile and runs the pending handlers.
  void Block(WaitKind kind, int timeout_ms);
  void TraceBlockPoint(WaitKind kind);
  // Traces and delivers the event of a block point; the handlers run afterwards.
  void HandOver(WaitKind kind, const BlockResult& result, bool traced);
  // The next key for InputNumber, blocking until one arrives.
  std::string NextInputKey();
  // One line typed in the field at (col, row), as UTF-8, without its Enter. The field is
  // blanked first, or only when the first key arrives if keep_field_until_key is set.
  std::string ReadInputLine(int col, int row, bool keep_field_until_key);
  void BlankCells(int col, int row, int cells);
  void PutInputChar(int col, int row, char32_t code);

  // Drawing operations pump at most this often, and the window presents at most this often
  // between block points.
  static constexpr std::int64_t kPumpIntervalMs = 4;
  static constexpr std::int64_t kPresentIntervalMs = 16;

  Backend& backend_;
  const bool drawn_;
  // Draws, and on the desk alone: the one test a drawing call makes before it takes its usual
  // way.
  bool plain_;
  // Whether the backend shows a window; asked once, since every drawing call needs it.
  const bool interactive_;
  // The backend's virtual clock, if it has one.
  const std::int64_t* const virtual_clock_;
  BoardSurface board_;
  // Seat s's board is seat_boards_[s - 1]; none in a game at one desk.
  std::vector<BoardSurface> seat_boards_;
  Audience audience_ = kEveryBoard;
  int cursor_col_ = 0, cursor_row_ = 0;
  int text_colour_ = 7;

  Handler click_handler_;
  bool click_armed_ = false;
  bool click_pending_ = false;
  BoardPoint last_click_;
  KeyFocus focus_;
  std::optional<BoardRect> shown_focus_;

  std::array<Handler, 3> function_handlers_;  // index 1 and 2
  std::array<bool, 3> function_enabled_{};
  std::array<bool, 3> function_pending_{};

  std::deque<std::string> key_buffer_;
  int non_character_keys_ = 0;  // presses of keys without a character, not yet taken
  bool in_handler_ = false;
  std::int64_t last_pump_ms_ = 0;
  std::int64_t last_present_ms_ = 0;
  std::int64_t next_due_ms_ = 0;
  std::uint64_t presented_generation_ = ~std::uint64_t{0};
  // Changes beside the board (lines handed to the backend, clearings), and how many of them
  // the last present showed.
  std::uint64_t side_lines_ = 0;
  std::uint64_t presented_side_lines_ = 0;

  std::ostream* trace_ = nullptr;
  int trace_count_ = 0;
  std::function<std::string()> trace_line_;

  Recorder* recorder_ = nullptr;
  // The kind of the block point whose events are being delivered; none between them.
  std::optional<WaitKind> taking_kind_;
  std::deque<InputEvent> deferred_;  // held while recording, for the next block point
};

// Sends the drawings made while it lives to the boards of `audience` alone (those of them the
// audience around it has), for a drawing that each board shows its own way. When it ends, the
// audience is what it was, and when the desk was not among its boards the text cursor and
// colour are what they were when it began: the desk's drawing is the one whose cursor and
// colour the game goes on with.
class AudienceScope {
 public:
  AudienceScope(Runtime& screen, Audience audience);
  ~AudienceScope();
  AudienceScope(const AudienceScope&) = delete;
  AudienceScope& operator=(const AudienceScope&) = delete;

 private:
  Runtime& screen_;
  const Audience outer_;
  const int col_, row_, colour_;
};

}  // namespace display
