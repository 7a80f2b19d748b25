#include "display/display_runtime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>
#include <ostream>

#include "display/font.h"
#include "display/recorder.h"

namespace display {
namespace {

// How long a wait blocks on the backend before it looks round again.
constexpr int kWaitTimeoutMs = 250;
constexpr int kMaxPause = 65535;
constexpr char32_t kReplacement = U'\uFFFD';

[[noreturn]] void OutOfRange(const char* operation, const char* what, int value, int low,
                             int high) {
  throw FatalError(std::string(operation) + ": " + what + " " + std::to_string(value) +
                   " is outside " + std::to_string(low) + "-" + std::to_string(high));
}

// Small enough to inline, so that the checks of every drawing call cost a comparison; the
// message is built only for the fault.
void RequireInRange(const char* operation, const char* what, int value, int low, int high) {
  if (value < low || value > high) OutOfRange(operation, what, value, low, high);
}

void RequireFunctionKey(const char* operation, int key) {
  if (key == 1 || key == 2) return;
  throw FatalError(std::string(operation) + ": function key " + std::to_string(key) +
                   " is neither 1 nor 2");
}

void RequireBoardPoint(const char* operation, int x, int y) {
  RequireInRange(operation, "x", x, 0, kBoardWidth - 1);
  RequireInRange(operation, "y", y, 0, kBoardHeight - 1);
}

void RequireGraphicsColour(const char* operation, int colour) {
  RequireInRange(operation, "colour", colour, 0, kGraphicsColours - 1);
}

// The focus's meaning of a key, if it has one.
std::optional<FocusKey> FocusKeyOf(const InputEvent& event) {
  using Named = InputEvent::Named;
  if (event.type == InputEvent::Type::kKeys) {
    const bool clicks =
        event.keys.size() == 1 && (event.keys[0] == kEnterKey || event.keys[0] == " ");
    return clicks ? std::optional(FocusKey::kClick) : std::nullopt;
  }
  if (event.type != InputEvent::Type::kNonCharacterKey) return std::nullopt;
  switch (event.named) {
    case Named::kTab:
      return FocusKey::kNext;
    case Named::kShiftTab:
      return FocusKey::kPrevious;
    case Named::kLeft:
      return FocusKey::kLeft;
    case Named::kRight:
      return FocusKey::kRight;
    case Named::kUp:
      return FocusKey::kUp;
    case Named::kDown:
      return FocusKey::kDown;
    case Named::kEscape:
      return FocusKey::kBack;
    case Named::kOther:
      break;
  }
  return std::nullopt;
}

bool IsControl(char32_t code) {
  return code < 0x20 || code == 0x7F;
}

// The blanks that pad fields, sliced instead of built.
constexpr std::string_view kFieldBlanks = "                                ";
// The widest field FormatField takes; wider ones are padded in front of it first.
constexpr std::size_t kMaxFieldWidth = kFieldBlanks.size();
// The characters of an int at most.
constexpr std::size_t kMaxDigits = 11;
// The room FormatField needs at its output.
constexpr std::size_t kFieldRoom = kMaxFieldWidth + kMaxDigits + 1;

// Writes `value` right-aligned in a field of `width` <= kMaxFieldWidth cells at `out`, or "%"
// and the value in full when it does not fit, and returns how many characters that took.
// Copies of a fixed size, so `out` needs kFieldRoom characters of room whatever it keeps.
std::size_t FormatField(char* out, int value, std::size_t width) {
  // Most fields hold one digit.
  if (value >= 0 && value <= 9) {
    std::memcpy(out, kFieldBlanks.data(), kMaxFieldWidth);
    out[width - 1] = static_cast<char>('0' + value);
    return width;
  }
  std::array<char, kMaxDigits + 1> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const auto length = static_cast<std::size_t>(end - digits.data());
  std::memcpy(out, kFieldBlanks.data(), kMaxFieldWidth);
  std::size_t lead = 1;
  if (length > width) {
    out[0] = '%';
  } else {
    lead = width - length;
  }
  std::memcpy(out + lead, digits.data(), digits.size());
  return lead + length;
}

// The number of '#' runs in a picture.
std::size_t FieldCount(std::string_view picture) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == '#' && (i == 0 || picture[i - 1] != '#')) ++count;
  }
  return count;
}

void RequireFieldsForValues(std::string_view picture, std::size_t values) {
  const std::size_t fields = FieldCount(picture);
  if (fields == values) return;
  throw FatalError("PrintFormatted: '" + std::string(picture) + "' has " +
                   (fields > values ? "more" : "fewer") + " fields than the " +
                   std::to_string(values) + " values given");
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Optional blanks, an optional sign, ASCII digits, optional blanks; saturating at the limits
// of int instead of wrapping.
std::optional<int> ParseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digits_start = i;
  constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
  long long magnitude = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    magnitude = std::min(kLimit, magnitude * 10 + (text[i] - '0'));
  }
  if (i == digits_start) return std::nullopt;
  while (i < text.size() && text[i] == ' ')
    ++i;
  if (i != text.size()) return std::nullopt;
  const long long value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Keeps in_handler_ set while a handler runs, even when it unwinds with ProgramEnd.
class HandlerScope {
 public:
  explicit HandlerScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~HandlerScope() { flag_ = false; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  bool& flag_;
};

// Sets an audience while it lives and puts back the one before, even when a handler unwinds.
class AudienceWhile {
 public:
  AudienceWhile(Audience& audience, Audience during) : audience_(audience), before_(audience) {
    audience_ = during;
  }
  ~AudienceWhile() { audience_ = before_; }
  AudienceWhile(const AudienceWhile&) = delete;
  AudienceWhile& operator=(const AudienceWhile&) = delete;

 private:
  Audience& audience_;
  const Audience before_;
};

}  // namespace

Runtime::Runtime(Backend& backend, Drawing drawing)
    : backend_(backend),
      drawn_(drawing == Drawing::kDrawn),
      plain_(drawn_),
      interactive_(backend.IsInteractive()),
      virtual_clock_(backend.VirtualClock()),
      last_pump_ms_(backend.NowMs()),
      last_present_ms_(backend.NowMs()) {
  ScheduleNextDue();
}

// --- boards for each seat -------------------------------------------------------------------

void Runtime::AddSeatBoards(int seats) {
  RequireInRange("AddSeatBoards", "seats", seats, 1, kMaxSeatBoards);
  seat_boards_.reserve(static_cast<std::size_t>(kMaxSeatBoards));
  while (SeatBoardCount() < seats)
    seat_boards_.push_back(board_);
  plain_ = false;
}

void Runtime::RecordDamage() {
  // A seat board added later starts as a copy of the desk, recording as it does.
  board_.RecordDamage();
  for (BoardSurface& board : seat_boards_)
    board.RecordDamage();
}

const BoardSurface& Runtime::SeatBoard(int seat) const {
  RequireInRange("SeatBoard", "seat", seat, 1, SeatBoardCount());
  return seat_boards_[static_cast<std::size_t>(seat - 1)];
}

std::uint64_t Runtime::SeatBoardsGeneration() const {
  std::uint64_t generation = board_.Generation();
  for (const BoardSurface& board : seat_boards_)
    generation += board.Generation();
  return generation;
}

template <class Visit>
void Runtime::ForEachOfAudience(Visit visit) {
  if ((audience_ & kDeskAudience) != 0) visit(board_);
  for (int seat = 1; seat <= SeatBoardCount(); ++seat) {
    if ((audience_ & SeatAudience(seat)) != 0)
      visit(seat_boards_[static_cast<std::size_t>(seat - 1)]);
  }
}

template <class Draw>
void Runtime::DrawOnAudience(Draw draw, int top, int bottom) {
  const int col = cursor_col_, row = cursor_row_;
  int end_col = col, end_row = row;
  const auto draw_from_start = [&](BoardSurface& board) {
    cursor_col_ = col;
    cursor_row_ = row;
    draw(board);
    end_col = cursor_col_;
    end_row = cursor_row_;
  };
  std::array<BoardSurface*, kMaxSeatBoards + 1> boards;
  std::size_t count = 0;
  ForEachOfAudience([&](BoardSurface& board) { boards[count++] = &board; });
  BoardSurface::DrawAlike(std::span(boards.data(), count), top, bottom, draw_from_start);
  cursor_col_ = end_col;
  cursor_row_ = end_row;
}

AudienceScope::AudienceScope(Runtime& screen, Audience audience)
    : screen_(screen),
      outer_(screen.audience_),
      col_(screen.cursor_col_),
      row_(screen.cursor_row_),
      colour_(screen.text_colour_) {
  screen_.audience_ = outer_ & audience;
}

AudienceScope::~AudienceScope() {
  if ((screen_.audience_ & kDeskAudience) == 0) {
    screen_.cursor_col_ = col_;
    screen_.cursor_row_ = row_;
    screen_.text_colour_ = colour_;
  }
  screen_.audience_ = outer_;
}

// --- text -----------------------------------------------------------------------------------

void Runtime::RejectTextCursor(int col, int row) {
  RequireInRange("MoveTextCursor", "column", col, 0, kTextColumns - 1);
  OutOfRange("MoveTextCursor", "row", row, 0, kTextRows - 1);
}

void Runtime::RejectTextColour(int colour) {
  OutOfRange("SetTextColour", "colour", colour, 0, kTextColours - 1);
}

void Runtime::PutCharAtCursor(BoardSurface& board, char32_t code) {
  // A control character would end up in the text dumps as it stands; show it as a mark.
  if (IsControl(code)) code = kReplacement;
  const int cells = board.CellsOfCode(code);
  if (cursor_col_ + cells > kTextColumns) {
    if (cursor_row_ + 1 >= kTextRows) {
      cursor_col_ = kTextColumns;  // past the last cell: the rest of the text is dropped
      return;
    }
    cursor_col_ = 0;
    ++cursor_row_;
  }
  board.PlaceChar(cursor_col_, cursor_row_, code, text_colour_, cells);
  cursor_col_ += cells;
}

void Runtime::PutTextOn(BoardSurface& board, std::string_view utf8) {
  // Nearly every string is one run on the cursor's row.
  std::size_t done = 0;
  if (cursor_col_ < kTextColumns) [[likely]] {
    const TextRun run = board.WriteRun(cursor_col_, cursor_row_, utf8, text_colour_);
    cursor_col_ += run.cells;
    done = run.bytes;
  }
  if (done < utf8.size()) PutTextFrom(board, utf8, done);
}

void Runtime::PutText(std::string_view utf8) {
  PutTextOn(board_, utf8);
}

void Runtime::PutTextFrom(BoardSurface& board, std::string_view utf8, std::size_t i) {
  // Decoded as it goes: a printed string allocates nothing. The character that ends a run,
  // wraps or needs the full decoding takes the way one by one, and runs take on after it.
  while (i < utf8.size()) {
    PutCharAtCursor(board, DecodeUtf8At(utf8, i));
    if (cursor_col_ >= kTextColumns) continue;
    const TextRun run = board.WriteRun(cursor_col_, cursor_row_, utf8.substr(i), text_colour_);
    cursor_col_ += run.cells;
    i += run.bytes;
  }
}

void Runtime::TextBuffer::AppendAfterFlush(std::string_view piece) {
  Flush();
  // Only a piece larger than the whole buffer goes straight to the board.
  if (piece.size() > data_.size()) {
    runtime_.PutTextOn(board_, piece);
    return;
  }
  std::copy(piece.begin(), piece.end(), data_.begin());
  size_ = piece.size();
}

void Runtime::TextBuffer::AppendField(int value, std::size_t width) {
  // A value has at most 11 characters, so a wider field starts with blanks alone.
  while (width > kMaxFieldWidth) {
    const std::size_t part = std::min(width - kMaxFieldWidth, kFieldBlanks.size());
    Append(kFieldBlanks.substr(0, part));
    width -= part;
  }
  std::array<char, kFieldRoom> field;
  Append(std::string_view(field.data(), FormatField(field.data(), value, width)));
}

void Runtime::TextBuffer::Flush() {
  runtime_.PutTextOn(board_, std::string_view(data_.data(), size_));
  size_ = 0;
}

void Runtime::NewLine() {
  cursor_col_ = 0;
  cursor_row_ = std::min(cursor_row_ + 1, kTextRows - 1);
}

void Runtime::PrintText(std::string_view s, bool newline) {
  if (!drawn_) return;
  if (!plain_) [[unlikely]]
    return PrintTextOnAudience(s, newline);
  PutText(s);
  if (newline) NewLine();
  MaybePump();
}

void Runtime::PrintTextOnAudience(std::string_view s, bool newline) {
  DrawOnAudience([&](BoardSurface& board) { PutTextOn(board, s); });
  if (newline) NewLine();
  MaybePump();
}

void Runtime::PrintNumber(int x) {
  if (!drawn_) return;
  // NumberText and the blank, formatted on the stack: the board prints numbers more often
  // than anything else.
  std::array<char, 16> text{};
  char* end = text.data();
  if (x >= 0) *end++ = ' ';
  end = std::to_chars(end, text.data() + text.size() - 1, x).ptr;
  *end++ = ' ';
  PrintText(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
}

void Runtime::PrintFormatted(std::string_view picture, std::initializer_list<int> values) {
  if (!drawn_) {
    RequireFieldsForValues(picture, values.size());
    return;
  }
  // The pieces make the same text; only the boards differ.
  if (!plain_) [[unlikely]]
    return PrintFormattedInPieces(picture, values);
  // Nearly every picture is short, with a field for each value: formatted in one pass on the
  // stack and written at once. Anything else takes the way in pieces, which checks first.
  std::array<char, 128> text;
  std::size_t size = 0, i = 0;
  const int* next = values.begin();
  while (i < picture.size()) {
    if (picture[i] != '#') {
      if (size == text.size()) break;
      text[size++] = picture[i++];
      continue;
    }
    std::size_t width = 1;
    while (i + width < picture.size() && picture[i + width] == '#')
      ++width;
    if (next == values.end() || width > kMaxFieldWidth || text.size() - size < kFieldRoom) {
      break;
    }
    size += FormatField(text.data() + size, *next++, width);
    i += width;
  }
  if (i < picture.size() || next != values.end()) {
    PrintFormattedInPieces(picture, values);
    return;
  }
  PutText(std::string_view(text.data(), size));
  MaybePump();
}

void Runtime::PrintFormattedInPieces(std::string_view picture, std::initializer_list<int> values) {
  // Checked before anything is written, so a faulty picture leaves the board as it was.
  RequireFieldsForValues(picture, values.size());
  if (plain_) {
    WriteFormattedInPieces(board_, picture, values);
  } else {
    DrawOnAudience([&](BoardSurface& board) { WriteFormattedInPieces(board, picture, values); });
  }
  MaybePump();
}

void Runtime::WriteFormattedInPieces(BoardSurface& board, std::string_view picture,
                                     std::initializer_list<int> values) {
  // Gathered on the stack and written at once. The pieces split the text only at a '#' or
  // inside ASCII fields, where decoding UTF-8 in pieces gives what it gives for the whole.
  TextBuffer out(*this, board);
  const int* next = values.begin();
  for (std::size_t i = 0; i < picture.size();) {
    std::size_t end = i;
    while (end < picture.size() && picture[end] != '#')
      ++end;
    out.Append(picture.substr(i, end - i));
    i = end;
    while (end < picture.size() && picture[end] == '#')
      ++end;
    if (end > i) out.AppendField(*next++, end - i);
    i = end;
  }
  out.Flush();
}

void Runtime::BlanksElsewhere(int n) {
  if (plain_) {
    WriteBlanks(board_, n);
  } else {
    DrawOnAudience([&](BoardSurface& board) { WriteBlanks(board, n); });
  }
  MaybePump();
}

void Runtime::WriteBlanks(BoardSurface& board, int n) {
  // More blanks than the board has cells could only be dropped.
  int count = std::clamp(n, 0, kTextColumns * kTextRows);
  // Row by row as spans: a blank takes one cell, so the span ends only at the row's end.
  while (count > 0) {
    if (cursor_col_ >= kTextColumns) {
      if (cursor_row_ + 1 >= kTextRows) break;  // past the last cell the rest is dropped
      cursor_col_ = 0;
      ++cursor_row_;
    }
    const int span = std::min(count, kTextColumns - cursor_col_);
    board.BlankCells(cursor_col_, cursor_row_, span);
    cursor_col_ += span;
    count -= span;
  }
}

void Runtime::BlankRows(int col, int first_row, int last_row, int n) {
  if (first_row > last_row) return;
  MoveTextCursor(col, first_row);
  MoveTextCursor(col, last_row);
  if (!drawn_) return;
  if (!plain_ || n <= 0 || n > kTextColumns - col) {
    BlankRowsOneByOne(col, first_row, last_row, n);
    return;
  }
  for (int row = first_row; row <= last_row; ++row)
    board_.BlankSpan(col, row, n);
  cursor_col_ = col + n;
  MaybePump();
}

void Runtime::BlankRowsOneByOne(int col, int first_row, int last_row, int n) {
  for (int row = first_row; row <= last_row; ++row) {
    MoveTextCursor(col, row);
    Blanks(n);
  }
}

std::string Runtime::NumberText(int x) {
  if (x < 0) return std::to_string(x);
  std::string text(1, ' ');
  return text.append(std::to_string(x));
}

// --- graphics -------------------------------------------------------------------------------

void Runtime::PutBox(BoardSurface& board, int x1, int y1, int x2, int y2, int colour, bool filled) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (filled) {
    board.FillRect(left, top, right, bottom, colour);
  } else {
    board.OutlineRect(left, top, right, bottom, colour);
  }
}

void Runtime::DrawBox(int x1, int y1, int x2, int y2, int colour, bool filled) {
  RequireBoardPoint("DrawBox", x1, y1);
  RequireBoardPoint("DrawBox", x2, y2);
  RequireGraphicsColour("DrawBox", colour);
  if (!drawn_) return;
  if (!plain_) [[unlikely]] {
    DrawOnAudience([&](BoardSurface& board) { PutBox(board, x1, y1, x2, y2, colour, filled); },
                   std::min(y1, y2), std::max(y1, y2));
    MaybePump();
    return;
  }
  PutBox(board_, x1, y1, x2, y2, colour, filled);
  MaybePump();
}

Runtime::GraphicsPatch Runtime::SaveGraphics(int x1, int y1, int x2, int y2) const {
  RequireBoardPoint("SaveGraphics", x1, y1);
  RequireBoardPoint("SaveGraphics", x2, y2);
  GraphicsPatch patch{x1, y1, x2, y2, {}};
  if (!drawn_) return patch;
  const auto keep = [&patch](const BoardSurface& board) {
    std::vector<std::uint8_t>& pixels = patch.boards.emplace_back();
    for (int y = patch.y1; y <= patch.y2; ++y) {
      for (int x = patch.x1; x <= patch.x2; ++x)
        pixels.push_back(static_cast<std::uint8_t>(board.PixelAt(x, y)));
    }
  };
  keep(board_);
  for (const BoardSurface& seat_board : seat_boards_)
    keep(seat_board);
  return patch;
}

void Runtime::RestoreGraphics(const GraphicsPatch& patch) {
  const auto put_back = [&patch](BoardSurface& board, const std::vector<std::uint8_t>& pixels) {
    std::size_t i = 0;
    for (int y = patch.y1; y <= patch.y2; ++y) {
      for (int x = patch.x1; x <= patch.x2; ++x)
        board.SetPixel(x, y, pixels[i++]);
    }
  };
  // A board added since the patch was kept has no pixels in it, and keeps its own.
  const std::size_t boards = std::min(patch.boards.size(), seat_boards_.size() + 1);
  if (boards == 0) return;
  // The seat boards that kept the desk's pixels are put back as the desk is, their bands shared.
  std::array<BoardSurface*, kMaxSeatBoards + 1> alike{&board_};
  std::size_t count = 1;
  for (std::size_t k = 1; k < boards; ++k) {
    if (patch.boards[k] == patch.boards[0]) {
      alike[count++] = &seat_boards_[k - 1];
    } else {
      put_back(seat_boards_[k - 1], patch.boards[k]);
    }
  }
  BoardSurface::DrawAlike(std::span(alike.data(), count), patch.y1, patch.y2,
                          [&](BoardSurface& board) { put_back(board, patch.boards[0]); });
}

void Runtime::DrawGraphicText(std::string_view s, int x, int y, int sx, int sy, int colour) {
  RequireBoardPoint("DrawGraphicText", x, y);
  RequireInRange("DrawGraphicText", "sx", sx, 1, INT_MAX);
  RequireInRange("DrawGraphicText", "sy", sy, 1, INT_MAX);
  RequireGraphicsColour("DrawGraphicText", colour);
  if (!drawn_) return;
  if (!plain_) [[unlikely]] {
    const std::u32string text = DecodeUtf8(s);
    const auto bottom =
        std::min<std::int64_t>(y + std::int64_t{kCellHeight} * sy - 1, kBoardHeight - 1);
    DrawOnAudience([&](BoardSurface& board) { board.DrawGraphicText(text, x, y, sx, sy, colour); },
                   y, static_cast<int>(bottom));
    MaybePump();
    return;
  }
  board_.DrawGraphicText(DecodeUtf8(s), x, y, sx, sy, colour);
  MaybePump();
}

void Runtime::ClearBoard(BoardSurface& board) {
  board.ClearText();
  board.ClearGraphics();
}

void Runtime::ClearScreen() {
  cursor_col_ = 0;
  cursor_row_ = 0;
  if (!drawn_) return;
  if (!plain_) [[unlikely]] {
    DrawOnAudience([](BoardSurface& board) { ClearBoard(board); }, 0, kBoardHeight - 1);
    MaybePump();
    return;
  }
  ClearBoard(board_);
  MaybePump();
}

// --- beside the board -----------------------------------------------------------------------

void Runtime::AddSideLine(SideLine line) {
  for (const SideRun& run : line)
    RequireInRange("AddSideLine", "colour", run.colour, 0, kTextColours - 1);
  if (!drawn_) return;
  backend_.AddSideLine(line);
  ++side_lines_;
}

void Runtime::ClearSideLines() {
  if (!drawn_) return;
  backend_.ClearSideLines();
  ++side_lines_;  // a change beside the board, presented as a new line is
}

// --- handlers and pumping -------------------------------------------------------------------

void Runtime::SetClickHandler(Handler h) {
  click_handler_ = std::move(h);
}

void Runtime::ArmClick() {
  click_armed_ = true;
}

void Runtime::DisarmClick() {
  click_armed_ = false;
}

void Runtime::SetFunctionKeyHandler(int key, Handler h) {
  RequireFunctionKey("SetFunctionKeyHandler", key);
  function_handlers_[static_cast<std::size_t>(key)] = std::move(h);
}

void Runtime::EnableFunctionKey(int key, bool on) {
  RequireFunctionKey("EnableFunctionKey", key);
  function_enabled_[static_cast<std::size_t>(key)] = on;
}

bool Runtime::FunctionKeyEnabled(int key) const {
  RequireFunctionKey("FunctionKeyEnabled", key);
  return function_enabled_[static_cast<std::size_t>(key)];
}

void Runtime::Deliver(const InputEvent& event) {
  // A click keeps its way while the game draws: taken now if armed (and then forgotten by the
  // next wait, which clears the flag), else dropped, so a replay need not have it.
  if (recorder_ != nullptr && !taking_kind_ && event.type != InputEvent::Type::kClick) {
    deferred_.push_back(event);
    return;
  }
  if (TakeFocusKey(event)) return;
  bool taken = true;
  switch (event.type) {
    case InputEvent::Type::kClick:
      // The mouse is in use again: the focus goes until the next key.
      focus_.Hide();
      ShowFocusIfChanged();
      taken = TakeClick(event);
      break;
    case InputEvent::Type::kKeys:
      if (key_buffer_.size() + event.keys.size() <= kKeyBufferLimit)
        key_buffer_.insert(key_buffer_.end(), event.keys.begin(), event.keys.end());
      break;
    case InputEvent::Type::kNonCharacterKey:
      ++non_character_keys_;
      break;
    case InputEvent::Type::kFunctionKey:
      if ((event.function_key == 1 || event.function_key == 2) &&
          function_enabled_[static_cast<std::size_t>(event.function_key)]) {
        function_pending_[static_cast<std::size_t>(event.function_key)] = true;
      } else {
        ++non_character_keys_;  // switched off, F1 and F2 are keys like any other
      }
      break;
    case InputEvent::Type::kClose:
      break;
  }
  if (taken && recorder_ != nullptr && taking_kind_) recorder_->Took(*taking_kind_, event);
  if (event.type == InputEvent::Type::kClose) throw ProgramEnd{0};
}

bool Runtime::TakeClick(const InputEvent& event) {
  // Presses while disarmed, and any off the board, are dropped; presses before the handler
  // runs merge into one at the latest position.
  const bool taken = click_armed_ && event.x >= 0 && event.x < kBoardWidth && event.y >= 0 &&
                     event.y < kBoardHeight;
  if (taken) {
    click_pending_ = true;
    last_click_ = BoardPoint{event.x, event.y};
  }
  return taken;
}

bool Runtime::TakeFocusKey(const InputEvent& event) {
  // A handler's dialog reads its keys itself, and a wait that offers nothing leaves every key
  // its old way; so does Escape where the prompt has no "戻る".
  if (!click_armed_ || in_handler_ || !focus_.Offers()) return false;
  const std::optional<FocusKey> key = FocusKeyOf(event);
  if (!key) return false;
  if (*key == FocusKey::kBack && !focus_.HasBack()) return false;
  const std::optional<BoardPoint> point = focus_.Press(*key);
  ShowFocusIfChanged();
  if (!point) return true;
  // Delivered as the mouse's press would be, and recorded as one: a replay needs no key.
  InputEvent click = EventOf(InputEvent::Type::kClick);
  click.x = point->x;
  click.y = point->y;
  if (TakeClick(click) && recorder_ != nullptr && taking_kind_)
    recorder_->Took(*taking_kind_, click);
  return true;
}

void Runtime::ShowFocusIfChanged() {
  const std::optional<BoardRect> focus = focus_.Shown();
  if (!drawn_ || focus == shown_focus_) return;
  backend_.ShowFocus(focus);
  shown_focus_ = focus;
}

void Runtime::OfferAreas(std::vector<ClickArea> areas) {
  focus_.Offer(std::move(areas));
}

void Runtime::WithdrawAreas() {
  focus_.Withdraw();
  ShowFocusIfChanged();
}

void Runtime::DeliverArrived() {
  while (std::optional<InputEvent> event = backend_.PollEvent())
    Deliver(*event);
}

void Runtime::RunPendingHandlers() {
  // A handler that draws or waits pumps too; what arrives then stays pending until it ends.
  if (in_handler_) return;
  HandlerScope scope(in_handler_);
  // A handler's dialog is every board's, whatever drawing it interrupts.
  const AudienceWhile every_board(audience_, kEveryBoard);
  for (;;) {
    if (click_pending_) {
      click_pending_ = false;
      if (click_handler_) click_handler_();
    } else if (function_pending_[1]) {
      RunFunctionKeyHandler(1);
    } else if (function_pending_[2]) {
      RunFunctionKeyHandler(2);
    } else {
      return;
    }
  }
}

void Runtime::RunFunctionKeyHandler(int key) {
  const auto index = static_cast<std::size_t>(key);
  function_pending_[index] = false;
  if (!function_handlers_[index]) return;
  // The dialog moves the cursor and sets the colour for itself; the drawing it interrupted
  // goes on where and how it was going to.
  const int col = cursor_col_, row = cursor_row_, colour = text_colour_;
  function_handlers_[index]();
  cursor_col_ = col;
  cursor_row_ = row;
  text_colour_ = colour;
}

void Runtime::Pump() {
  DeliverArrived();
  RunPendingHandlers();
  last_pump_ms_ = backend_.NowMs();
  ScheduleNextDue();
}

void Runtime::PumpOrPresent(std::int64_t now) {
  if (now - last_pump_ms_ >= kPumpIntervalMs) Pump();
  if (interactive_ && now - last_present_ms_ >= kPresentIntervalMs) {
    PresentIfChanged();
  }
}

void Runtime::PresentIfChanged() {
  const std::uint64_t generation = BoardsGeneration();
  if (generation != presented_generation_ || side_lines_ != presented_side_lines_) {
    backend_.Present(board_);
    if (!seat_boards_.empty()) backend_.PresentSeatBoards(seat_boards_);
    presented_generation_ = generation;
    presented_side_lines_ = side_lines_;
  }
  // Timed from the present's end: one slower than the interval would otherwise be followed by
  // the next at once, and the game would do nothing but present.
  last_present_ms_ = backend_.NowMs();
  ScheduleNextDue();
}

// --- block points ---------------------------------------------------------------------------

void Runtime::TraceBlockPoint(WaitKind kind) {
  ++trace_count_;
  if (trace_ == nullptr) return;
  *trace_ << "wait " << trace_count_ << ' ' << WaitKindName(kind) << '\n';
  for (int row = 0; row < kTextRows; ++row)
    *trace_ << board_.RowText(row) << '\n';
  if (trace_line_) *trace_ << trace_line_() << '\n';
  trace_->flush();
}

void Runtime::HandOver(WaitKind kind, const BlockResult& result, bool traced) {
  if (result.script_exhausted) {
    if (!traced) TraceBlockPoint(kind);
    throw ProgramEnd{3};
  }
  if (!result.event) return;
  if (!traced) TraceBlockPoint(kind);
  Deliver(*result.event);
}

void Runtime::Block(WaitKind kind, int timeout_ms) {
  PresentIfChanged();
  ShowFocusIfChanged();
  // Without a window every wait but a pause hands an event over or ends the script, so its
  // trace entry can be written before the event is read: a program that answers through a
  // pipe sees the screen first.
  const bool traced = !interactive_ && kind != WaitKind::kPause;
  if (traced) TraceBlockPoint(kind);
  // What was held while the game drew is this block point's, without waiting for more.
  const bool held = !deferred_.empty();
  if (held && !traced) TraceBlockPoint(kind);
  const BlockResult result = backend_.WaitEvent(kind, held ? 0 : timeout_ms);
  taking_kind_ = kind;
  for (; !deferred_.empty(); deferred_.pop_front())
    Deliver(InputEvent(deferred_.front()));
  HandOver(kind, result, traced || held);
  // What else has arrived is taken before any handler runs: a second press queued behind
  // the first merges with it into one click at its own position, instead of meeting a click
  // the handler has just disarmed.
  DeliverArrived();
  taking_kind_.reset();
  if (recorder_ != nullptr) recorder_->EndBlockPoint();
  RunPendingHandlers();
  last_pump_ms_ = backend_.NowMs();
  ScheduleNextDue();
}

void Runtime::WaitForInput(WaitKind kind) {
  Block(kind, kWaitTimeoutMs);
}

std::string Runtime::PollKey(WaitKind kind) {
  if (key_buffer_.empty()) WaitForInput(kind);
  if (key_buffer_.empty()) return "";
  std::string key = std::move(key_buffer_.front());
  key_buffer_.pop_front();
  return key;
}

bool Runtime::TakeNonCharacterKey() {
  if (non_character_keys_ == 0) return false;
  --non_character_keys_;
  return true;
}

void Runtime::Pause(int hundredths) {
  RequireInRange("Pause", "hundredths", hundredths, 0, kMaxPause);
  if (!drawn_) return;
  const std::int64_t deadline = backend_.NowMs() + std::int64_t{10} * hundredths;
  for (std::int64_t now = backend_.NowMs(); now < deadline; now = backend_.NowMs()) {
    Block(WaitKind::kPause, static_cast<int>(deadline - now));
  }
  if (recorder_ != nullptr && hundredths > 0) recorder_->EndPause();
}

void Runtime::EndProgram() {
  throw ProgramEnd{0};
}

// --- number input ---------------------------------------------------------------------------

std::string Runtime::NextInputKey() {
  for (;;) {
    std::string key = PollKey(WaitKind::kInput);
    // Keys that type nothing go into the line as nothing: the input takes them.
    non_character_keys_ = 0;
    if (!key.empty()) return key;
  }
}

void Runtime::BlankCells(int col, int row, int cells) {
  if (plain_) {
    board_.BlankCells(col, row, cells);
    return;
  }
  DrawOnAudience([&](BoardSurface& board) { board.BlankCells(col, row, cells); });
}

void Runtime::PutInputChar(int col, int row, char32_t code) {
  if (plain_) {
    board_.PutChar(col, row, code, text_colour_);
    return;
  }
  DrawOnAudience([&](BoardSurface& board) { board.PutChar(col, row, code, text_colour_); });
}

std::string Runtime::ReadInputLine(int col, int row, bool keep_field_until_key) {
  const int field_cells = kTextColumns - col;
  if (!keep_field_until_key) BlankCells(col, row, field_cells);
  std::u32string typed;
  int used = 0;
  cursor_col_ = col;
  cursor_row_ = row;
  for (std::string key = NextInputKey(); key != kEnterKey; key = NextInputKey()) {
    if (keep_field_until_key) {
      BlankCells(col, row, field_cells);
      keep_field_until_key = false;
    }
    if (key == kBackspaceKey) {
      if (typed.empty()) continue;
      const int cells = BoardSurface::CellsOf(typed.back());
      typed.pop_back();
      used -= cells;
      BlankCells(col + used, row, cells);
    } else {
      const std::u32string code = DecodeUtf8(key);
      if (code.size() != 1 || IsControl(code[0])) continue;
      const int cells = BoardSurface::CellsOf(code[0]);
      if (used + cells > field_cells) continue;
      PutInputChar(col + used, row, code[0]);
      typed += code[0];
      used += cells;
    }
    cursor_col_ = col + used;
  }
  std::string line;
  for (const char32_t code : typed)
    line += EncodeUtf8(code);
  return line;
}

int Runtime::InputNumber(std::string_view retry_prompt) {
  if (cursor_col_ >= kTextColumns) {
    if (cursor_row_ + 1 >= kTextRows) {
      throw FatalError("InputNumber: no room for input after the last cell of the board");
    }
    NewLine();
  }
  const int col = cursor_col_, row = cursor_row_;
  const bool last_row = row == kTextRows - 1;
  bool retrying = false;
  for (;;) {
    // On the last row the prompt stands in the field itself; it stays until the next key.
    const std::optional<int> value = ParseNumber(ReadInputLine(col, row, retrying && last_row));
    if (value) {
      cursor_row_ = row;
      NewLine();
      return *value;
    }
    cursor_col_ = col;
    cursor_row_ = last_row ? row : row + 1;
    PrintText(retry_prompt);
    retrying = true;
  }
}

}  // namespace display
