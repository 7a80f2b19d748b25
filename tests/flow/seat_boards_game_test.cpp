// Whole games on a screen that keeps a board for each seat, several persons played by the
// driver: after every operation no seat's board shows a card its seat may not see, while the
// desk draws exactly what the same game draws at one desk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "board/seat_views.h"
#include "display/display_runtime.h"
#include "game/observer.h"
#include "program/program.h"
#include "support/board_course.h"
#include "support/game_driver.h"
#include "support/seat_board_check.h"

namespace {

// The list of the status column, where the other seats' boards show the buttons unlabelled.
constexpr int kListLeft = 526, kListRight = 630, kListTop = 243, kListBottom = 390;

bool SamePixels(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
  return std::memcmp(a + from, b + from, static_cast<std::size_t>(to - from)) == 0;
}

// What a board differs in from the desk: "" when nothing, else where. The list may differ
// when `list_may_differ`.
std::string DifferenceFromDesk(const display::BoardSurface& board,
                               const display::BoardSurface& desk, bool list_may_differ) {
  const auto cells = board.TextCells(), desk_cells = desk.TextCells();
  if (std::memcmp(cells.data(), desk_cells.data(), cells.size_bytes()) != 0) {
    for (int row = 0; row < display::kTextRows; ++row) {
      if (board.RowText(row) != desk.RowText(row) ||
          !std::equal(cells.begin() + row * display::kTextColumns,
                      cells.begin() + (row + 1) * display::kTextColumns,
                      desk_cells.begin() + row * display::kTextColumns,
                      [](const display::TextCell& a, const display::TextCell& b) {
                        return a.code == b.code && a.colour == b.colour && a.part == b.part;
                      })) {
        return "text row " + std::to_string(row) + ": " + board.RowText(row);
      }
    }
  }
  for (int y = 0; y < display::kBoardHeight; ++y) {
    const std::uint8_t* line = board.GraphicsLine(y);
    const std::uint8_t* desk_line = desk.GraphicsLine(y);
    if (SamePixels(line, desk_line, 0, display::kBoardWidth)) continue;
    const bool in_list = list_may_differ && y >= kListTop && y <= kListBottom;
    if (in_list && SamePixels(line, desk_line, 0, kListLeft) &&
        SamePixels(line, desk_line, kListRight + 1, display::kBoardWidth)) {
      continue;
    }
    return "graphics line " + std::to_string(y);
  }
  return "";
}

// Folds the desk into one value after every operation (its text, cursor and colour, and its
// graphics at every turn and wait), and checks every seat's board when the screen keeps them.
class BoardWatch : public GameObserver {
 public:
  BoardWatch(const display::Runtime& screen, bool open) : screen_(screen), open_(open) {}

  void AfterOperation(const GameState& state, Operation operation) override {
    desk_.Fold(screen_.Board(), screen_, operation);
    if (screen_.SeatBoardCount() == 0 || !failure_.empty()) return;
    ++checks_;
    for (int v = 1; v <= screen_.SeatBoardCount() && failure_.empty(); ++v) {
      // The watcher's board is checked as a seat's that holds no cards.
      if (v > state.PlayerCount && v != display::kWatcherBoard) continue;
      const display::BoardSurface& board = screen_.SeatBoard(v);
      std::string fault = HiddenCardsShown(board, state, v);
      // In an open game every board shows what the desk shows, but for the list's labels.
      if (fault.empty() && open_)
        fault = DifferenceFromDesk(board, screen_.Board(), v != state.CurrentPlayer);
      if (!fault.empty()) {
        failure_ = "seat " + std::to_string(v) + " after " + OperationName(operation) + " " +
                   std::to_string(checks_) + ": " + fault;
      }
    }
  }

  std::uint64_t DeskValue() const { return desk_.Value(); }
  const std::string& Failure() const { return failure_; }
  int Checks() const { return checks_; }

 private:
  const display::Runtime& screen_;
  const bool open_;
  BoardCourseFold desk_;
  std::string failure_;
  int checks_ = 0;
};

struct Table {
  SetupAnswers answers;
  std::int64_t seed;
  bool switch_seats = false;
};

struct Course {
  int status = -1;
  std::string fatal;
  std::uint64_t desk = 0;
  std::string failure;
  int checks = 0;
  // Waits on a hand list, and those where only the owner's board showed its labels.
  int lists = 0, lists_on_owners_board_alone = 0;
};

// Whether only the owner's board among the seats' shows the labels of the hand list.
bool ListLabelledOnOwnersBoardAlone(const Game& g) {
  const GameState& state = g.state;
  for (int v = 1; v <= state.PlayerCount; ++v) {
    if (ShowsHandListLabels(g.screen.SeatBoard(v), state) != (v == state.CurrentPlayer))
      return false;
  }
  return true;
}

Course Play(const Table& table, bool seat_boards) {
  GameDriver::Policy policy;
  policy.seed = static_cast<std::uint32_t>(table.seed);
  policy.replay_answers = {false};
  policy.switch_seats = table.switch_seats;
  // Hands opened and closed again by F1 stay face up where they were drawn, as at one desk.
  policy.switch_open_mode = false;
  GameDriver driver(policy);
  driver.Script(SetupEvents(table.answers));
  Course course;
  driver.OnWait([&](const Game& g, Prompt prompt) {
    if (!seat_boards || (prompt != Prompt::kCardChoice && prompt != Prompt::kDiscard)) return;
    ++course.lists;
    if (ListLabelledOnOwnersBoardAlone(g)) ++course.lists_on_owners_board_alone;
  });
  Options options;
  options.seed = table.seed;
  std::ostringstream err;
  std::optional<BoardWatch> watch;
  course.status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
    if (seat_boards) KeepSeatBoards(g, display::kMaxSeatBoards);
    watch.emplace(g.screen, table.answers.open_mode != 0);
    g.observer = &*watch;
    driver.Attach(g);
    ProgramFlow(g, given);
  });
  course.fatal = driver.Fatal() + err.str();
  course.desk = watch->DeskValue();
  course.failure = watch->Failure();
  course.checks = watch->Checks();
  return course;
}

void ExpectSeatBoardsShowOnlyWhatTheirSeatsMaySee(const Table& table) {
  const Course at_one_desk = Play(table, false);
  const Course seated = Play(table, true);
  ASSERT_EQ(seated.status, 0) << seated.fatal;
  EXPECT_EQ(seated.failure, "");
  EXPECT_GT(seated.checks, 1000);
  EXPECT_EQ(seated.desk, at_one_desk.desk);
  EXPECT_GT(seated.lists, 0);
  EXPECT_EQ(seated.lists_on_owners_board_alone, seated.lists);
}

TEST(SeatBoardsGame, ClosedGamesShowNoSeatAnotherSeatsCards) {
  const Table tables[] = {
      {TableAnswers(4, {true, true, false, true}, 3, 0, 0), 11},
      {TableAnswers(8, {true, false, true, true, false, true, false, true}, 5, 0, 9), 12},
      {TableAnswers(6, {true, true, true, true, true, true}, 5, 0, 1), 13, true},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(testing::Message() << table.answers.players << " seats, seed " << table.seed);
    ExpectSeatBoardsShowOnlyWhatTheirSeatsMaySee(table);
  }
}

TEST(SeatBoardsGame, OpenGamesShowEverySeatTheDeskButTheListsLabels) {
  const Table tables[] = {
      {TableAnswers(5, {true, true, false, true, false}, 7, 1, 0), 21},
      {TableAnswers(7, {true, false, false, true, false, false, true}, 2, 2, 0), 22},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(testing::Message() << table.answers.players << " seats, seed " << table.seed);
    ExpectSeatBoardsShowOnlyWhatTheirSeatsMaySee(table);
  }
}

}  // namespace
