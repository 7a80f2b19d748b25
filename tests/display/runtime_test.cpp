/*
 * Drives the display runtime without a real window and checks what it leaves on the board, in the
 * cursor, in handler state and in the exit status. Events are queued first; a wait, poll, pause or
 * pump then takes them, and an armed or enabled handler runs before that call returns to the test.
 * One group of tests uses a scripted backend with a virtual clock, where an empty script at a wait
 * ends the program with status 3. The pump and side-line tests use a fake window whose clock the
 * test sets by hand, so that intervals can be checked to the millisecond.
 */
#include <climits>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless_screen.h"

namespace display {
namespace {

// The screen, the backend and helpers such as Text and RunToEnd are inherited, so test bodies use
// them unqualified. The framework builds a new fixture for each test, so board, script and clock
// do not carry over from one test to the next.
class RuntimeTest : public ::testing::Test, public HeadlessScreen {};

// --- formats --------------------------------------------------------------------------------

TEST(NumberTextTest, SignCellThenDigits) {
  // The first cell holds the sign, a blank for zero and above. INT_MIN is the edge: its digits,
  // 2147483648, are one more than an int can hold, so negating the value before printing it would
  // overflow.
  const std::vector<std::pair<int, std::string>> cases = {
      {4, " 4"}, {-3, "-3"}, {0, " 0"}, {INT_MAX, " 2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(Runtime::NumberText(value), text) << value;
}

TEST_F(RuntimeTest, PrintNumberEndsWithOneBlankAndMovesTheCursor) {
  // -45 takes columns 10 to 12 and its closing blank column 13, so the x lands in column 14.
  screen.MoveTextCursor(10, 2);
  screen.PrintNumber(-45);
  screen.PrintText("x");
  EXPECT_EQ(Text(10, 2, 5), "-45 x");
  screen.MoveTextCursor(0, 3);
  screen.PrintNumber(INT_MIN);
  EXPECT_EQ(screen.Board().RowText(3), "-2147483648");
  // The 11 characters of INT_MIN and one blank make 12. RowText above shows no trailing blank, so
  // the cursor is what proves that it was printed.
  EXPECT_EQ(screen.CursorColumn(), 12);
}

TEST_F(RuntimeTest, PrintFormattedFillsEachFieldRightAligned) {
  struct Case {
    std::string picture;
    std::vector<int> values;
    std::string text;
  };
  // A run of # is one field and a minus sign needs a cell of it: -99 just fills ###, while -10
  // needs three cells and overflows ##. A value that does not fit is printed whole after a %,
  // which makes the text longer than its picture. Text between fields, full-width characters
  // included, is copied as it stands.
  const std::vector<Case> cases = {
      {"###", {7}, "  7"},
      {"###", {-99}, "-99"},
      {"###", {1000}, "%1000"},
      {"##", {-10}, "%-10"},
      {"##  #", {14, 5}, "14  5"},
      {"得点 ## 点", {3}, "得点  3 点"},
      {"#", {INT_MIN}, "%-2147483648"},
      {"no fields", {}, "no fields"},
  };
  for (const Case& c : cases) {
    screen.ClearScreen();
    screen.MoveTextCursor(5, 1);
    // The values are passed as a braced list, whose length is fixed where it is written, so the
    // case's count picks the call. The default branch passes exactly two values; a case with three
    // needs a branch of its own.
    switch (c.values.size()) {
      case 0:
        screen.PrintFormatted(c.picture, {});
        break;
      case 1:
        screen.PrintFormatted(c.picture, {c.values[0]});
        break;
      default:
        screen.PrintFormatted(c.picture, {c.values[0], c.values[1]});
    }
    // RowText starts at column 0, hence five blanks for the start at column 5.
    EXPECT_EQ(screen.Board().RowText(1), "     " + c.text) << c.picture;
  }
}

// --- text placement -------------------------------------------------------------------------

TEST_F(RuntimeTest, FullWidthCharacterThatDoesNotFitWrapsToTheNextRow) {
  // The a takes column 78 and leaves one cell, too few for 大. That cell stays blank and the
  // character moves whole to row 4, where 大和 fills columns 0 to 3 and leaves the cursor at 4.
  screen.MoveTextCursor(78, 3);
  screen.PrintText("a大和");
  EXPECT_EQ(Text(78, 3, 2), "a ");
  EXPECT_EQ(screen.Board().RowText(4), "大和");
  EXPECT_EQ(screen.CursorColumn(), 4);
  EXPECT_EQ(screen.CursorRow(), 4);
}

TEST_F(RuntimeTest, TextPastColumn79ContinuesAndPastTheLastCellIsDropped) {
  screen.MoveTextCursor(77, 0);
  screen.PrintText("abcde");
  EXPECT_EQ(Text(77, 0, 3), "abc");
  EXPECT_EQ(screen.Board().RowText(1), "de");

  // Two cells are left on the board: x and y take them, z and 大 are dropped. Row 0 is read
  // afterwards to show that the text neither came round to the top nor scrolled the board.
  screen.MoveTextCursor(78, 23);
  screen.PrintText("xyz大");
  EXPECT_EQ(screen.Board().RowText(23), std::string(78, ' ') + "xy");
  EXPECT_EQ(screen.Board().RowText(0).substr(0, 5), std::string(5, ' '));
  EXPECT_EQ(screen.CursorRow(), 23);
}

TEST_F(RuntimeTest, NewlineGoesToTheStartOfTheNextRowAndStaysOnTheLastRow) {
  screen.MoveTextCursor(40, 5);
  screen.PrintText("ab", true);
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 6);
  // A line that fills its row exactly is not followed by an empty row.
  screen.PrintText(std::string(80, 'x'), true);
  // The 80 characters fill row 6, and the wrap at its end and the newline count as one step: the
  // cursor is on row 7, not row 8.
  EXPECT_EQ(screen.CursorRow(), 7);
  screen.MoveTextCursor(3, 23);
  screen.PrintText("end", true);
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 23);
}

TEST_F(RuntimeTest, TextUsesTheCurrentColourAndBlanksEraseIt) {
  screen.SetTextColour(3);
  screen.MoveTextCursor(2, 2);
  screen.PrintText("撃沈");
  // 撃 covers columns 2 and 3, 沈 columns 4 and 5. Column 5 is a right half, so this checks that
  // both halves take the colour.
  EXPECT_EQ(screen.Board().ColourAt(2, 2), '3');
  EXPECT_EQ(screen.Board().ColourAt(5, 2), '3');
  screen.MoveTextCursor(2, 2);
  // Three blanks cover columns 2 to 4 and so hit just the left half of 沈. The cursor still moves
  // by the three cells asked for, to column 5, not past the half that was cleared as well.
  screen.Blanks(3);
  EXPECT_EQ(screen.Board().RowText(2), "");  // the half left of 沈 goes with its other half
  EXPECT_EQ(screen.CursorColumn(), 5);
  // Counts at both extremes must be accepted. The huge one runs to the end of the board and leaves
  // the cursor on the last row.
  screen.Blanks(-4);
  screen.Blanks(INT_MAX);
  EXPECT_EQ(screen.CursorRow(), 23);
}

// Blanks for a block of rows leave the board and the cursor as blanks row by row do, halves
// of full-width characters at the block's edges and blocks too wide for their rows included.
TEST(BlankRowsTest, LeavesWhatBlanksRowByRowLeave) {
  // The first case ends exactly at the right edge (65 + 15 = 80). The fourth has two cells left in
  // its row, so three of its five blanks run on into the next. Counts of 0 and -3 are included,
  // and in the last case the first row lies below the last one: the loop below then does nothing,
  // so the block call must leave even the cursor alone.
  const struct {
    int col, first_row, last_row, n;
  } cases[] = {{65, 8, 22, 15}, {66, 3, 5, 4},  {0, 0, 23, 80}, {78, 20, 21, 5},
               {10, 4, 4, 0},   {10, 4, 6, -3}, {5, 7, 6, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.col << " " << c.first_row << "-" << c.last_row << " " << c.n);
    HeadlessScreen block, rows;
    for (HeadlessScreen* s : {&block, &rows}) {
      s->screen.SetTextColour(5);
      for (int row = 0; row < 24; ++row) {
        // Odd rows start one column later, so one block edge meets both alignments. Column 65 is
        // the right half of a character on even rows and the left half on odd ones.
        s->screen.MoveTextCursor(row % 2, row);
        s->screen.PrintText(
            "撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈撃沈");
      }
      // A known cursor position, the same on both screens, shows whether a call for an empty block
      // moves it.
      s->screen.MoveTextCursor(1, 1);
    }
    block.screen.BlankRows(c.col, c.first_row, c.last_row, c.n);
    for (int row = c.first_row; row <= c.last_row; ++row) {
      rows.screen.MoveTextCursor(c.col, row);
      rows.screen.Blanks(c.n);
    }
    EXPECT_EQ(TextDump(block.screen.Board()), TextDump(rows.screen.Board()));
    EXPECT_EQ(ColourDump(block.screen.Board()), ColourDump(rows.screen.Board()));
    EXPECT_EQ(block.screen.CursorColumn(), rows.screen.CursorColumn());
    EXPECT_EQ(block.screen.CursorRow(), rows.screen.CursorRow());
  }
}

// --- graphics -------------------------------------------------------------------------------

TEST_F(RuntimeTest, DrawBoxIncludesCornersAndNormalisesReversedCorners) {
  // The corners come in reverse order, (20,15) before (10,5). The pixel at (15,10) is inside and
  // must stay black because the box is not filled; (21,15) is one past the edge.
  screen.DrawBox(20, 15, 10, 5, 5, false);
  const BoardSurface& board = screen.Board();
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{10, 5}, {20, 15}, {10, 15}, {15, 5}}) {
    EXPECT_EQ(board.PixelAt(x, y), 5) << x << "," << y;
  }
  EXPECT_EQ(board.PixelAt(15, 10), 0);
  EXPECT_EQ(board.PixelAt(21, 15), 0);
  screen.DrawBox(639, 431, 630, 420, 14, true);
  EXPECT_EQ(board.PixelAt(635, 425), 14);
  EXPECT_EQ(board.PixelAt(639, 431), 14);
  EXPECT_EQ(board.PixelAt(629, 425), 0);
}

TEST_F(RuntimeTest, ClearScreenBlackensBothLayersAndHomesTheCursor) {
  screen.DrawBox(0, 0, 100, 100, 9, true);
  screen.DrawGraphicText("ＹＥＳ", 200, 200, 2, 2, 15);
  screen.MoveTextCursor(30, 10);
  screen.PrintText("text");
  screen.ClearScreen();
  // Rows are dumped without trailing blanks, so an empty board is 24 bare newlines. The text dump
  // cannot show leftover boxes or graphic text, which is why the composed picture is checked too.
  EXPECT_EQ(TextDump(screen.Board()), std::string(24, '\n'));
  const std::vector<std::uint8_t> rgb = screen.Board().ComposeRgb();
  EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](std::uint8_t v) { return v == 0; }));
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 0);
}

// --- fatal arguments ------------------------------------------------------------------------

// Every out-of-range argument is fatal and named, on a drawn and on an undrawn runtime alike.
void ExpectOutOfRangeArgumentsFatal(Runtime& screen) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // Each message is the beginning of the expected text, so some cases stop after the bad value and
  // leave out the range. A picture with more or fewer fields than values is fatal in the same way.
  const std::vector<Case> cases = {
      {[&] { screen.MoveTextCursor(80, 0); }, "MoveTextCursor: column 80 is outside 0-79"},
      {[&] { screen.MoveTextCursor(-1, 0); }, "MoveTextCursor: column -1"},
      {[&] { screen.MoveTextCursor(0, 24); }, "MoveTextCursor: row 24 is outside 0-23"},
      {[&] { screen.SetTextColour(8); }, "SetTextColour: colour 8 is outside 0-7"},
      {[&] { screen.SetTextColour(-1); }, "SetTextColour: colour -1"},
      {[&] { screen.DrawBox(0, 0, 640, 10, 1, false); }, "DrawBox: x 640 is outside 0-639"},
      {[&] { screen.DrawBox(-1, 0, 10, 10, 1, true); }, "DrawBox: x -1"},
      {[&] { screen.DrawBox(0, 432, 10, 10, 1, true); }, "DrawBox: y 432 is outside 0-431"},
      {[&] { screen.DrawBox(0, 0, 10, 10, 16, true); }, "DrawBox: colour 16 is outside 0-15"},
      {[&] { screen.DrawGraphicText("a", 640, 0, 1, 1, 1); }, "DrawGraphicText: x 640"},
      {[&] { screen.DrawGraphicText("a", 0, -5, 1, 1, 1); }, "DrawGraphicText: y -5"},
      {[&] { screen.DrawGraphicText("a", 0, 0, 0, 1, 1); }, "DrawGraphicText: sx 0"},
      {[&] { screen.DrawGraphicText("a", 0, 0, 1, -2, 1); }, "DrawGraphicText: sy -2"},
      {[&] { screen.DrawGraphicText("a", 0, 0, 1, 1, -1); }, "DrawGraphicText: colour -1"},
      {[&] { screen.Pause(65536); }, "Pause: hundredths 65536 is outside 0-65535"},
      {[&] { screen.Pause(-1); }, "Pause: hundredths -1"},
      {[&] { screen.SetFunctionKeyHandler(3, [] {}); }, "SetFunctionKeyHandler: function key 3"},
      {[&] { screen.EnableFunctionKey(0, true); }, "EnableFunctionKey: function key 0"},
      {[&] { screen.PrintFormatted("## ##", {1}); }, "PrintFormatted: '## ##' has more fields"},
      {[&] {
         screen.PrintFormatted("##", {1, 2});
       },
       "PrintFormatted: '##' has fewer fields"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Records the failure and carries on, so that one missing check does not hide the cases
      // after it.
      ADD_FAILURE() << "no fatal error for: " << c.message;
    } catch (const FatalError& error) {
      // Searching backwards from position 0 can match only at the start, so this is a test for a
      // prefix.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
  // The edges themselves are fine.
  screen.MoveTextCursor(79, 23);
  screen.SetTextColour(7);
  screen.DrawBox(0, 0, 639, 431, 15, false);
  screen.DrawGraphicText("a", 639, 431, 1, 1, 0);
  screen.Pause(0);
}

TEST_F(RuntimeTest, OutOfRangeArgumentsAreFatalAndNameTheOperationAndValue) {
  ExpectOutOfRangeArgumentsFatal(screen);
}

TEST(UndrawnRuntimeTest, ChecksEveryArgumentAsTheDrawnOneDoes) {
  HeadlessBackend backend;
  // The same cases run against a runtime that draws nothing, so arguments have to be checked
  // before the drawing is skipped. Otherwise a faulty call would pass unnoticed in this mode.
  Runtime undrawn(backend, Drawing::kUndrawn);
  ExpectOutOfRangeArgumentsFatal(undrawn);
}

TEST(UndrawnRuntimeTest, DrawsNothingAndLetsNoPauseRun) {
  HeadlessBackend backend;
  Runtime undrawn(backend, Drawing::kUndrawn);
  // An unchanged generation shows that none of the calls below touched the board, not even to
  // write blanks over blanks.
  const std::uint64_t generation = undrawn.Board().Generation();
  undrawn.MoveTextCursor(3, 4);
  undrawn.PrintText("大和", true);
  undrawn.PrintNumber(12);
  undrawn.PrintFormatted("## #", {1, 2});
  undrawn.Blanks(90);
  undrawn.BlankRows(0, 1, 5, 80);
  undrawn.DrawBox(0, 0, 639, 431, 15, true);
  undrawn.DrawGraphicText("ＹＥＳ", 10, 10, 2, 2, 13);
  undrawn.ClearScreen();
  // On a drawn runtime this would move the clock by 5000 ms; here it must still read 0.
  undrawn.Pause(500);
  EXPECT_EQ(undrawn.Board().Generation(), generation);
  EXPECT_EQ(undrawn.Board().RowText(4), "");
  EXPECT_EQ(undrawn.Board().PixelAt(5, 5), 0);
  EXPECT_EQ(backend.NowMs(), 0);
  // Its waits still take the backend's events.
  backend.PushClick(100, 200);
  bool clicked = false;
  undrawn.SetClickHandler([&clicked] { clicked = true; });
  undrawn.ArmClick();
  undrawn.WaitForInput(WaitKind::kClick);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(undrawn.LastClickPosition().x, 100);
}

// --- handlers and pumping -------------------------------------------------------------------

TEST_F(RuntimeTest, ClickMakesTheHandlerPendingOnlyWhileArmed) {
  int runs = 0;
  // The handler disarms the click itself, so ClickArmed below is false because the handler ran.
  // The first wait takes the disarmed press and returns, and arming later does not bring that
  // press back.
  screen.SetClickHandler([&] {
    ++runs;
    screen.DisarmClick();
  });
  backend.PushClick(5, 6);  // disarmed: dropped
  screen.WaitForInput(WaitKind::kClick);
  EXPECT_EQ(runs, 0);
  screen.ArmClick();
  backend.PushClick(100, 200);
  screen.WaitForInput(WaitKind::kClick);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(screen.ClickArmed());
  EXPECT_EQ(screen.LastClickPosition().x, 100);
  EXPECT_EQ(screen.LastClickPosition().y, 200);
}

TEST_F(RuntimeTest, TwoPressesBeforeTheHandlerRunsCountAsOneAtTheLaterPosition) {
  std::vector<std::pair<int, int>> seen;
  screen.SetClickHandler([&] {
    seen.emplace_back(screen.LastClickPosition().x, screen.LastClickPosition().y);
    screen.DisarmClick();
  });
  bool outer_done = false;
  screen.SetFunctionKeyHandler(1, [&] {
    // While this handler waits, two presses arrive; the click handler runs after it.
    screen.PollKey(WaitKind::kKey);
    screen.PollKey(WaitKind::kKey);
    outer_done = true;
  });
  screen.EnableFunctionKey(1, true);
  screen.ArmClick();
  backend.PushFunctionKey(1);
  backend.PushClick(10, 10);
  backend.PushClick(30, 40);
  screen.WaitForInput(WaitKind::kClick);
  EXPECT_TRUE(outer_done);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(30, 40));
}

TEST_F(RuntimeTest, FunctionKeyWhileDisabledIsDropped) {
  int runs = 0;
  screen.SetFunctionKeyHandler(2, [&] { ++runs; });
  // The wait takes this press while the key is disabled. It is lost for good: enabling the key
  // afterwards does not run the handler.
  backend.PushFunctionKey(2);
  screen.WaitForInput(WaitKind::kClick);
  EXPECT_EQ(runs, 0);
  screen.EnableFunctionKey(2, true);
  EXPECT_TRUE(screen.FunctionKeyEnabled(2));
  EXPECT_FALSE(screen.FunctionKeyEnabled(1));
  backend.PushFunctionKey(1);  // F1 still disabled
  backend.PushFunctionKey(2);
  // Two waits for two events: the first takes F1 and drops it, the second takes F2 and runs its
  // handler.
  screen.WaitForInput(WaitKind::kClick);
  screen.WaitForInput(WaitKind::kClick);
  EXPECT_EQ(runs, 1);
}

TEST_F(RuntimeTest, HandlerIsNeverReenteredAndRunsAgainAfterItReturns) {
  int depth = 0, max_depth = 0, runs = 0;
  screen.EnableFunctionKey(1, true);
  screen.SetFunctionKeyHandler(1, [&] {
    max_depth = std::max(max_depth, ++depth);
    ++runs;
    screen.MoveTextCursor(0, 20);
    screen.PrintText("dialog");
    // The second F1 arrives while the handler is running, so it is kept pending; neither this wait
    // nor the pump after it starts the handler again. It runs once more after returning. The test
    // for the first run matters: a wait in the second run would find the script empty and end the
    // program.
    if (runs == 1) screen.WaitForInput(WaitKind::kKey);  // takes the second F1
    screen.Pump();
    --depth;
  });
  backend.PushFunctionKey(1);
  backend.PushFunctionKey(1);
  screen.WaitForInput(WaitKind::kClick);
  EXPECT_EQ(max_depth, 1);
  EXPECT_EQ(runs, 2);
}

TEST_F(RuntimeTest, FunctionKeyHandlerKeepsTheCursorAndColourOfWhatItInterrupts) {
  screen.EnableFunctionKey(2, true);
  screen.SetFunctionKeyHandler(2, [&] {
    screen.SetTextColour(5);
    screen.MoveTextCursor(40, 20);
    screen.PrintText("表示時間は ?");
  });
  screen.SetTextColour(6);
  screen.MoveTextCursor(10, 3);
  screen.PrintText("ab");
  backend.PushFunctionKey(2);
  // The pause takes F2 and runs its handler between the two prints. The handler leaves the cursor
  // on row 20 and colour 5, yet cd must follow ab at column 12 in colour 6, so both are put back
  // when it returns.
  screen.Pause(10);
  screen.PrintText("cd");
  EXPECT_EQ(Text(10, 3, 4), "abcd");
  EXPECT_EQ(screen.Board().ColourAt(13, 3), '6');
  EXPECT_EQ(screen.Board().RowText(20).substr(40), "表示時間は ?");
}

TEST_F(RuntimeTest, CloseAndEndProgramEndWithStatusZero) {
  backend.PushClose();
  // RunToEnd gives the status the program ended with, or -1 when the call simply returned, so 0
  // here means a real end.
  EXPECT_EQ(RunToEnd([&] { screen.WaitForInput(WaitKind::kClick); }), 0);
  EXPECT_EQ(RunToEnd([&] { screen.EndProgram(); }), 0);
}

// A window-like backend: events arrive by themselves, time is set by the test.
class FakeWindow : public Backend {
 public:
  // Polls and waits take from this one queue, in order.
  std::deque<InputEvent> arrived;
  std::int64_t now = 0;
  int presents = 0;

  std::optional<InputEvent> PollEvent() override {
    if (arrived.empty()) return std::nullopt;
    InputEvent event = arrived.front();
    arrived.pop_front();
    return event;
  }
  // Never blocks: with nothing queued the wait comes back at once without an event, and without
  // claiming that a script ran out.
  BlockResult WaitEvent(WaitKind, int) override { return BlockResult{PollEvent(), false}; }
  void Present(const BoardSurface&) override {
    ++presents;
    // The clock moves during the present, so the runtime sees a later time after it than before
    // it.
    now += present_ms;
  }
  std::int64_t NowMs() override { return now; }
  void ReportFatal(const std::string&) override {}
  bool IsInteractive() const override { return true; }
  bool ShowsSideText() const override { return true; }
  void AddSideLine(const SideLine& line) override { side_lines.push_back(line); }
  // How long a present takes on the test's clock.
  std::int64_t present_ms = 0;
  std::vector<SideLine> side_lines;
};

// F1 on, counting its runs in `runs`, and pressed: it runs at the next pump.
void PressF1(FakeWindow& window, Runtime& screen, int& runs) {
  screen.EnableFunctionKey(1, true);
  // The handler keeps a reference to the counter, which must therefore outlive the runtime's use
  // of it.
  screen.SetFunctionKeyHandler(1, [&runs] { ++runs; });
  InputEvent f1;
  f1.type = InputEvent::Type::kFunctionKey;
  f1.function_key = 1;
  window.arrived.push_back(f1);
}

TEST(PumpTest, DrawingPumpsAndPresentsOnlyAtTheirIntervals) {
  FakeWindow window;
  Runtime screen(window);
  int runs = 0;
  PressF1(window, screen, runs);

  // The times bracket the two intervals, counted from the start at 0: at 3 ms neither is due, at 4
  // ms the pump is, at 16 ms the present is. That one present covers all three letters.
  window.now = 3;
  screen.PrintText("a");
  EXPECT_EQ(runs, 0);  // too soon after the last pump
  EXPECT_EQ(window.presents, 0);
  window.now = 4;
  screen.PrintText("b");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(window.presents, 0);
  window.now = 16;
  screen.PrintText("c");
  EXPECT_EQ(window.presents, 1);
  window.now = 40;
  screen.MoveTextCursor(0, 1);  // nothing changed since: nothing to present
  screen.Pause(0);
  screen.PresentIfChanged();
  EXPECT_EQ(window.presents, 1);
}

TEST(PumpTest, APresentSlowerThanItsIntervalStillLeavesTheIntervalToDraw) {
  FakeWindow window;
  window.present_ms = 40;  // a slow machine, or a sanitizer build
  Runtime screen(window);
  // This present starts at 16 and ends at 56. Counted from its start, the interval of 16 ms would
  // already be over and each print below would present again; counted from its end, the next one
  // is due at 72.
  window.now = 16;
  screen.PrintText("a");
  ASSERT_EQ(window.presents, 1);
  // Drawing that takes no time on the clock presents nothing until an interval has passed
  // since that present ended.
  for (int i = 0; i < 100; ++i)
    screen.PrintText("b");
  EXPECT_EQ(window.presents, 1);
  window.now += 16;
  screen.PrintText("c");
  EXPECT_EQ(window.presents, 2);
}

TEST(SideLineTest, ALineGoesToTheBackendWithoutAPumpAndIsPresentedWithTheNext) {
  FakeWindow window;
  Runtime screen(window);
  int runs = 0;
  PressF1(window, screen, runs);
  // Gets any first present out of the way, so that the counts below show just what the side line
  // causes.
  screen.PresentIfChanged();
  const int presents = window.presents;
  window.now = 100;  // long past every interval: a drawing call would pump and present here
  screen.AddSideLine({{"1", 1}, {" 煙幕", 3}});
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(window.presents, presents);
  ASSERT_EQ(window.side_lines.size(), 1u);
  EXPECT_EQ(SideLineText(window.side_lines[0]), "1 煙幕");
  // The board did not change, the lines did.
  screen.PresentIfChanged();
  EXPECT_EQ(window.presents, presents + 1);
  screen.PresentIfChanged();
  EXPECT_EQ(window.presents, presents + 1);
  // A colour the board does not have is a fault, as on the board.
  EXPECT_THROW(screen.AddSideLine({{"x", 8}}), FatalError);
  EXPECT_EQ(window.side_lines.size(), 1u);
}

TEST(PumpTest, TwoPressesQueuedAtABlockPointMakeOneClickAtTheLaterPosition) {
  FakeWindow window;
  Runtime screen(window);
  std::vector<std::pair<int, int>> seen;
  screen.SetClickHandler([&] {
    seen.emplace_back(screen.LastClickPosition().x, screen.LastClickPosition().y);
    // Disarming makes the order visible: had the handler run after the first press alone, the
    // second would have been dropped and the position seen would be (10,10).
    screen.DisarmClick();
  });
  // The wait gets the first press; the second is already queued behind it.
  InputEvent press;
  press.type = InputEvent::Type::kClick;
  press.x = 10;
  press.y = 10;
  // The queue stores a copy, so the same variable can be changed and queued again.
  window.arrived.push_back(press);
  press.x = 30;
  press.y = 40;
  window.arrived.push_back(press);
  screen.ArmClick();
  screen.WaitForInput(WaitKind::kClick);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{30, 40}}));
  EXPECT_TRUE(window.arrived.empty());
}

// --- block points ---------------------------------------------------------------------------

TEST_F(RuntimeTest, KeyDuringAClickWaitGoesToTheBufferAndTheWaitGoesOn) {
  bool clicked = false;
  screen.SetClickHandler([&] {
    clicked = true;
    screen.DisarmClick();
  });
  screen.ArmClick();
  backend.PushKeys("7");
  backend.PushClick(1, 2);
  int waits = 0;
  // A wait returns after one event, whether or not it was the click, so callers have to loop. Here
  // the first round takes the key and the second the click.
  while (!clicked) {
    screen.WaitForInput(WaitKind::kClick);
    ++waits;
  }
  EXPECT_EQ(waits, 2);
  // The script is empty by now: had this call asked the backend for an event, the program would
  // have ended with status 3.
  EXPECT_EQ(screen.PollKey(WaitKind::kClickOrKey), "7");  // from the buffer, no block point
  EXPECT_EQ(backend.Remaining(), 0u);
}

TEST_F(RuntimeTest, PollKeyHandsOverOneEventAndGivesNothingForAClick) {
  screen.ArmClick();
  backend.PushClick(3, 3);
  backend.PushKeys("あい");
  backend.PushKeys("\r");
  // Five polls meet three events. The click gives an empty text, the two characters typed together
  // come out one per poll, the second from the buffer, and the last poll finds the script empty.
  EXPECT_EQ(screen.PollKey(), "");
  EXPECT_EQ(screen.PollKey(), "あ");
  EXPECT_EQ(screen.PollKey(), "い");
  EXPECT_EQ(screen.PollKey(), kEnterKey);
  EXPECT_EQ(RunToEnd([&] { screen.PollKey(); }), 3);
}

TEST_F(RuntimeTest, TypedKeysTheGameDoesNotTakeStopAtTheLimitAndLinesStayWhole) {
  // Lines typed while the game waits for clicks only: the first lines that fit whole are kept
  // in order, and every line after the buffer is full is dropped whole, Enter included.
  const std::size_t line_keys = 1000;
  // Three times as many keys as the buffer holds, so that many lines arrive when it is already
  // full. Each line is 999 letters and its Enter.
  const std::size_t lines = 3 * kKeyBufferLimit / line_keys;
  for (std::size_t i = 0; i < lines; ++i)
    backend.PushLine(std::string(line_keys - 1, static_cast<char>('a' + i % 26)));
  for (std::size_t i = 0; i < lines; ++i)
    screen.WaitForInput(WaitKind::kClick);
  std::vector<std::string> taken;
  // The endless loop stops when the script runs out: the poll then ends the program, and RunToEnd
  // catches that. What was collected so far stays in the vector.
  RunToEnd([&] {
    for (;;)
      taken.push_back(screen.PollKey());
  });
  const std::size_t whole_lines = kKeyBufferLimit / line_keys;
  ASSERT_EQ(taken.size(), whole_lines * line_keys);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const bool line_end = i % line_keys == line_keys - 1;
    const std::string want =
        line_end ? std::string(kEnterKey) : std::string(1, static_cast<char>('a' + i / line_keys));
    ASSERT_EQ(taken[i], want) << "key " << i;
  }
  // Once taken, the buffer has room again.
  backend.PushKeys("z");
  EXPECT_EQ(screen.PollKey(), "z");
}

TEST_F(RuntimeTest, PauseTakesOnlyFunctionKeysAndRunsOnTheVirtualClock) {
  int f1_runs = 0;
  screen.EnableFunctionKey(1, true);
  screen.SetFunctionKeyHandler(1, [&] { ++f1_runs; });
  backend.PushFunctionKey(1);
  backend.PushClick(5, 5);
  backend.PushFunctionKey(1);
  const std::int64_t start = backend.NowMs();
  screen.Pause(150);
  // Pauses are given in hundredths of a second and the clock in milliseconds, so 150 becomes 1500.
  EXPECT_EQ(backend.NowMs() - start, 1500);
  // The pause takes the first F1 and stops at the click. It does not look past it, so the second
  // F1 stays queued behind the click and the handler runs once.
  EXPECT_EQ(f1_runs, 1);
  EXPECT_EQ(backend.Remaining(), 2u);  // the click waits for a real wait
  // Nothing left for a pause is not the end of the script.
  HeadlessScreen idle;
  EXPECT_EQ(idle.RunToEnd([&] { idle.screen.Pause(65535); }), -1);
  EXPECT_EQ(idle.backend.NowMs(), 655350);
}

TEST_F(RuntimeTest, ExhaustedScriptAtAWaitEndsWithStatusThree) {
  // Pauses are left out because they end normally on an empty script. All the kinds run on one
  // screen, so an exhausted script must give the same status each time it is asked.
  const std::vector<WaitKind> kinds = {WaitKind::kClick, WaitKind::kClickOrKey, WaitKind::kKey,
                                       WaitKind::kInput};
  for (const WaitKind kind : kinds) {
    EXPECT_EQ(RunToEnd([&] { screen.WaitForInput(kind); }), 3) << WaitKindName(kind);
  }
  EXPECT_EQ(RunToEnd([&] { screen.InputNumber("again"); }), 3);
}

TEST_F(RuntimeTest, TraceShowsEachHandOverWithTheScreenBeforeTheEvent) {
  std::ostringstream trace;
  screen.SetTrace(&trace);
  screen.SetClickHandler([&] {
    screen.DisarmClick();
    screen.MoveTextCursor(0, 1);
    screen.PrintText("clicked");
  });
  screen.MoveTextCursor(2, 0);
  screen.PrintText("先頭");
  screen.ArmClick();
  backend.PushClick(8, 9);
  screen.WaitForInput(WaitKind::kClick);
  // The pause must not use up a number either: the next entry is wait 2.
  screen.Pause(100);  // hands nothing over: no entry
  EXPECT_EQ(RunToEnd([&] { screen.PollKey(WaitKind::kClickOrKey); }), 3);

  // An entry is a heading and then 24 rows, so one row of text is followed by 23 empty ones. The
  // word clicked first appears in the second entry, which shows that the board is written before
  // the event is handled. The wait that finds the script empty is traced as well.
  std::string expected = "wait 1 click\n  先頭\n" + std::string(23, '\n');
  expected += "wait 2 click-or-key\n  先頭\nclicked\n" + std::string(22, '\n');
  EXPECT_EQ(trace.str(), expected);
}

TEST(WaitKindNameTest, NamesEveryKind) {
  // These names are written into the trace headings, so changing one changes the traces.
  EXPECT_STREQ(WaitKindName(WaitKind::kClick), "click");
  EXPECT_STREQ(WaitKindName(WaitKind::kClickOrKey), "click-or-key");
  EXPECT_STREQ(WaitKindName(WaitKind::kKey), "key");
  EXPECT_STREQ(WaitKindName(WaitKind::kInput), "input");
  EXPECT_STREQ(WaitKindName(WaitKind::kPause), "pause");
}

TEST(HeadlessBackendTest, ReportFatalWritesOneLineToStderr) {
  HeadlessBackend backend;
  ::testing::internal::CaptureStderr();
  backend.ReportFatal("Pause: hundredths 70000 is outside 0-65535");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zarubatosu: fatal: Pause: hundredths 70000 is outside 0-65535\n");
  // The stored message is the bare text, without the prefix and newline that go to stderr.
  EXPECT_EQ(backend.LastFatal(), "Pause: hundredths 70000 is outside 0-65535");
}

}  // namespace
}  // namespace display
