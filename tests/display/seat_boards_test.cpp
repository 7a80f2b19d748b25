// The boards a runtime keeps for each seat beside the desk: every drawing goes to the boards
// of the audience and to no other, and the desk's cursor and colour are the ones that count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"

namespace {

using display::Audience;
using display::AudienceScope;
using display::BoardSurface;
using display::HeadlessBackend;
using display::Runtime;
using display::SeatAudience;

bool SameBoard(const BoardSurface& a, const BoardSurface& b) {
  const auto cells_a = a.TextCells(), cells_b = b.TextCells();
  for (std::size_t i = 0; i < cells_a.size(); ++i) {
    if (display::BitCopy<std::uint64_t>(cells_a[i]) != display::BitCopy<std::uint64_t>(cells_b[i]))
      return false;
  }
  const auto pixels_a = a.GraphicsCopy(), pixels_b = b.GraphicsCopy();
  return std::equal(pixels_a.begin(), pixels_a.end(), pixels_b.begin(), pixels_b.end());
}

// Something on every board, so that a clear or a blank shows where it went.
void DrawBackground(Runtime& screen) {
  for (int row = 0; row < display::kTextRows; ++row) {
    screen.MoveTextCursor(0, row);
    screen.PrintText(std::string(display::kTextColumns, 'x'));
  }
  screen.DrawBox(0, 0, 639, 431, 9, true);
  // The cursor is set last because the printing above moves it. Column 70 leaves ten cells of an
  // 80-column row, so the twelve letters of "text past the row" have to cross its end.
  screen.SetTextColour(3);
  screen.MoveTextCursor(70, 5);
}

// One drawing, run alike on any runtime. It is handed the backend too, because an operation that
// reads input must queue its own keys.
struct Operation {
  const char* name;
  std::function<void(Runtime&, HeadlessBackend&)> draw;
};

const std::vector<Operation>& DrawingOperations() {
  // The table is static, so the returned reference stays valid and the list is built once.
  static const std::vector<Operation> operations = {
      {"text", [](Runtime& s, HeadlessBackend&) { s.PrintText("ザルバトス 1"); }},
      {"text past the row",
       [](Runtime& s, HeadlessBackend&) { s.PrintText("ABCDEFGHIJKL", true); }},
      {"number", [](Runtime& s, HeadlessBackend&) { s.PrintNumber(-42); }},
      {"picture",
       [](Runtime& s, HeadlessBackend&) {
         s.PrintFormatted("##  #", {14, 3});
       }},
      {"long picture",
       [](Runtime& s, HeadlessBackend&) { s.PrintFormatted(std::string(150, 'a') + "###", {7}); }},
      {"blanks", [](Runtime& s, HeadlessBackend&) { s.Blanks(5); }},
      {"blanks past the row", [](Runtime& s, HeadlessBackend&) { s.Blanks(100); }},
      {"blank rows", [](Runtime& s, HeadlessBackend&) { s.BlankRows(65, 8, 22, 15); }},
      {"filled box", [](Runtime& s, HeadlessBackend&) { s.DrawBox(530, 260, 570, 300, 1, true); }},
      {"outline", [](Runtime& s, HeadlessBackend&) { s.DrawBox(526, 400, 630, 430, 15, false); }},
      {"graphic text",
       [](Runtime& s, HeadlessBackend&) { s.DrawGraphicText("戻る", 562, 406, 2, 1, 13); }},
      {"clear", [](Runtime& s, HeadlessBackend&) { s.ClearScreen(); }},
      {"number input",
       [](Runtime& s, HeadlessBackend& backend) {
         // The keys are queued before InputNumber starts, since nothing else can type while it
         // runs. Two entries wait here, "1x" and "5", each ended by a carriage return.
         backend.PushKeys("1x");
         backend.PushKeys("\r");
         backend.PushKeys("5");
         backend.PushKeys("\r");
         s.InputNumber("again");
       }},
  };
  return operations;
}

// Each operation is run on two runtimes with the same background. The plain one has no seat
// boards, and its desk shows what seat 2 must look like after the same drawing on the other.
TEST(SeatBoards, EveryDrawingOperationReachesTheAudienceAlone) {
  for (const Operation& operation : DrawingOperations()) {
    SCOPED_TRACE(operation.name);
    HeadlessBackend plain_backend, backend;
    Runtime plain(plain_backend), screen(backend);
    DrawBackground(plain);
    DrawBackground(screen);
    // The boards are added after the background because new ones copy the desk. Added earlier on a
    // blank desk, they would still get the background, but the copying would not be what gave it
    // to them.
    screen.AddSeatBoards(3);
    // This has to be a copy, not a reference: the desk is drawn on again further down, and the
    // checks need its state from before the scope.
    const BoardSurface before = screen.Board();
    operation.draw(plain, plain_backend);
    {
      const AudienceScope seat_two(screen, SeatAudience(2));
      operation.draw(screen, backend);
      // The cursor follows the text alone, whichever boards it was drawn on.
      EXPECT_EQ(screen.CursorColumn(), plain.CursorColumn());
      EXPECT_EQ(screen.CursorRow(), plain.CursorRow());
    }
    EXPECT_TRUE(SameBoard(screen.SeatBoard(2), plain.Board()));
    EXPECT_TRUE(SameBoard(screen.Board(), before));
    EXPECT_TRUE(SameBoard(screen.SeatBoard(1), before));
    EXPECT_TRUE(SameBoard(screen.SeatBoard(3), before));
    // Every board again once the scope has ended.
    operation.draw(screen, backend);
    // The scope left the desk out, so this second drawing starts from (70, 5) again. Seat 2 now
    // has the operation twice on the same cells and must still match the boards that had it once.
    for (int seat = 1; seat <= 3; ++seat)
      EXPECT_TRUE(SameBoard(screen.SeatBoard(seat), screen.Board())) << "seat " << seat;
  }
}

// The bands of the graphics layer that each board holds alone, not shared with another.
int BandsHeldAlone(const Runtime& screen) {
  int alone = screen.Board().BandsHeldAlone();
  for (int seat = 1; seat <= screen.SeatBoardCount(); ++seat)
    alone += screen.SeatBoard(seat).BandsHeldAlone();
  return alone;
}

// The seat boards cost what they show unlike the desk: drawn alike, their graphics are the
// desk's; a drawing for one seat gives it its own copy of the bands it drew alone; and once
// every board shows the same there again, they share it again.
TEST(SeatBoards, BoardsShareTheGraphicsTheyShowAlike) {
  for (const Operation& operation : DrawingOperations()) {
    SCOPED_TRACE(operation.name);
    HeadlessBackend backend;
    Runtime screen(backend);
    screen.AddSeatBoards(3);
    DrawBackground(screen);
    EXPECT_EQ(BandsHeldAlone(screen), 0);
    {
      const AudienceScope seats_two_and_three(screen, SeatAudience(2) | SeatAudience(3));
      operation.draw(screen, backend);
    }
    // Seats 2 and 3 share what they drew; the desk and seat 1 share what they kept.
    EXPECT_EQ(screen.SeatBoard(2).BandsHeldAlone(), 0);
    EXPECT_EQ(screen.SeatBoard(3).BandsHeldAlone(), 0);
    EXPECT_TRUE(SameBoard(screen.SeatBoard(2), screen.SeatBoard(3)));
    operation.draw(screen, backend);
    EXPECT_EQ(BandsHeldAlone(screen), 0);
    for (int seat = 1; seat <= 3; ++seat)
      EXPECT_TRUE(SameBoard(screen.SeatBoard(seat), screen.Board())) << "seat " << seat;
  }
}

TEST(SeatBoards, AScopeEndsWithTheAudienceBeforeItAndTheDesksCursorAndColour) {
  HeadlessBackend backend;
  Runtime screen(backend);
  screen.AddSeatBoards(2);
  screen.MoveTextCursor(2, 4);
  screen.SetTextColour(6);
  {
    const AudienceScope desk_and_one(screen, display::kDeskAudience | SeatAudience(1));
    {
      // Only the boards the audience around it has: seat 1.
      const AudienceScope one_and_two(screen, SeatAudience(1) | SeatAudience(2));
      // A nested scope can only narrow: {1, 2} within {desk, 1} leaves 1. Seat 2 therefore stays
      // blank to the end of the test.
      EXPECT_EQ(screen.CurrentAudience(), SeatAudience(1));
      screen.SetTextColour(2);
      screen.PrintText("face up");
    }
    // Without the desk: the cursor and colour of the scope's start.
    EXPECT_EQ(screen.CurrentAudience(), display::kDeskAudience | SeatAudience(1));
    // "face up" took the cursor from column 2 to 9 on seat 1's board, and the inner scope's end
    // puts it back to 2, where the desk's own text goes on.
    EXPECT_EQ(screen.CursorColumn(), 2);
    EXPECT_EQ(screen.TextColour(), 6);
    screen.PrintText(" 1 ");
  }
  // With the desk: where the desk's drawing left them.
  EXPECT_EQ(screen.CursorColumn(), 5);
  EXPECT_EQ(screen.CurrentAudience(), display::kEveryBoard);
  EXPECT_EQ(screen.Board().TextAt(2, 4, 7), " 1     ");
  // Seat 1 got "face up" in columns 2 to 8, then " 1 " over columns 2 to 4, which leaves "e up"
  // from the first text.
  EXPECT_EQ(screen.SeatBoard(1).TextAt(2, 4, 7), " 1 e up");
  EXPECT_EQ(screen.SeatBoard(2).TextAt(2, 4, 7), "       ");
  // Column 7 holds the "u" of "face up", still in the inner scope's colour 2 although the desk's
  // colour went back to 6.
  EXPECT_EQ(screen.SeatBoard(1).ColourAt(7, 4), '2');
}

TEST(SeatBoards, AHandlerThatInterruptsAScopeDrawsOnEveryBoard) {
  HeadlessBackend backend;
  Runtime screen(backend);
  screen.AddSeatBoards(2);
  screen.EnableFunctionKey(2, true);
  screen.SetFunctionKeyHandler(2, [&] {
    screen.MoveTextCursor(66, 14);
    screen.PrintText("dialog");
  });
  // The key is queued before the scope opens, so that it is already waiting when Pause runs inside
  // it.
  backend.PushFunctionKey(2);
  {
    const AudienceScope seat_one(screen, SeatAudience(1));
    screen.Pause(10);
    // The cursor is set anew because the handler has moved it. "mine" must then reach seat 1
    // alone, which shows that the interrupted scope has its audience back after the handler.
    screen.MoveTextCursor(0, 0);
    screen.PrintText("mine");
  }
  EXPECT_EQ(screen.Board().TextAt(66, 14, 6), "dialog");
  EXPECT_EQ(screen.SeatBoard(1).TextAt(66, 14, 6), "dialog");
  EXPECT_EQ(screen.SeatBoard(2).TextAt(66, 14, 6), "dialog");
  EXPECT_EQ(screen.Board().TextAt(0, 0, 4), "    ");
  EXPECT_EQ(screen.SeatBoard(1).TextAt(0, 0, 4), "mine");
  EXPECT_EQ(screen.SeatBoard(2).TextAt(0, 0, 4), "    ");
}

// Counts the presents and keeps the seat boards it was handed last.
class SeatWindow : public HeadlessBackend {
 public:
  void Present(const BoardSurface&) override { ++presents; }
  void PresentSeatBoards(std::span<const BoardSurface> seats) override {
    // The boards are copied, because a span owns nothing and the test reads them after the call
    // has returned.
    seat_boards.assign(seats.begin(), seats.end());
  }
  int presents = 0;
  std::vector<BoardSurface> seat_boards;
};

TEST(SeatBoards, NewSeatBoardsCopyTheDeskAndAChangeToOneIsPresented) {
  SeatWindow window;
  Runtime screen(window);
  screen.MoveTextCursor(0, 0);
  screen.PrintText("setup");
  screen.AddSeatBoards(2);
  EXPECT_EQ(screen.SeatBoardCount(), 2);
  EXPECT_TRUE(SameBoard(screen.SeatBoard(2), screen.Board()));
  screen.PresentIfChanged();
  // Only the difference from this count matters, so the test does not depend on how many presents
  // came before.
  const int presents = window.presents;
  screen.PresentIfChanged();
  EXPECT_EQ(window.presents, presents);  // nothing changed
  {
    const AudienceScope seat_two(screen, SeatAudience(2));
    screen.DrawBox(10, 10, 20, 20, 4, true);
  }
  // The desk itself has not changed since the last present; a change to a seat's board alone must
  // be enough for a new one.
  screen.PresentIfChanged();
  EXPECT_EQ(window.presents, presents + 1);
  ASSERT_EQ(window.seat_boards.size(), 2u);
  // The span starts at seat 1, so index 1 is seat 2. The pixel lies inside the box from (10, 10)
  // to (20, 20).
  EXPECT_EQ(window.seat_boards[1].PixelAt(15, 15), 4);
  EXPECT_EQ(window.seat_boards[0].PixelAt(15, 15), 0);
  // More seats later: the new one copies the desk, the others keep theirs.
  screen.AddSeatBoards(3);
  EXPECT_EQ(screen.SeatBoard(2).PixelAt(15, 15), 4);
  EXPECT_TRUE(SameBoard(screen.SeatBoard(3), screen.Board()));
}

// Seats count from 1 up to the number added. Seat 0 is not another name for the desk, and with two
// boards seat 3 is already out of range.
TEST(SeatBoards, SeatsOutOfRangeAreFatal) {
  HeadlessBackend backend;
  Runtime screen(backend);
  EXPECT_THROW(screen.AddSeatBoards(0), display::FatalError);
  EXPECT_THROW(screen.AddSeatBoards(display::kMaxSeatBoards + 1), display::FatalError);
  screen.AddSeatBoards(2);
  EXPECT_THROW(screen.SeatBoard(0), display::FatalError);
  EXPECT_THROW(screen.SeatBoard(3), display::FatalError);
}

}  // namespace
