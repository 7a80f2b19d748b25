// What the board shows over whole games, folded into one value: the text layer, the cursor
// and the colour after every operation, and the graphics layer after every turn and before
// every wait. Work that makes drawing faster must leave it as it stands; a change that means
// to draw otherwise changes the pinned value in the same commit, with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "display/display_runtime.h"
#include "game/observer.h"
#include "program/program.h"
#include "support/board_course.h"
#include "support/game_driver.h"

namespace {

class BoardCourse : public GameObserver {
 public:
  explicit BoardCourse(const display::Runtime& screen) : screen_(screen) {}

  void AfterOperation(const GameState&, Operation operation) override {
    fold_.Fold(screen_.Board(), screen_, operation);
  }
  std::uint64_t Value() const { return fold_.Value(); }

 private:
  const display::Runtime& screen_;
  BoardCourseFold fold_;
};

struct Table {
  SetupAnswers answers;
  std::int64_t seed;
};

// The board's course of one game, played by the driver where persons sit.
std::uint64_t CourseOf(const Table& table) {
  GameDriver::Policy policy;
  policy.seed = static_cast<std::uint32_t>(table.seed);
  policy.replay_answers = {false};
  GameDriver driver(policy);
  driver.Script(SetupEvents(table.answers));
  Options options;
  options.seed = table.seed;
  std::ostringstream err;
  std::optional<BoardCourse> course;
  const int status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
    course.emplace(g.screen);
    g.observer = &*course;
    driver.Attach(g);
    ProgramFlow(g, given);
  });
  EXPECT_EQ(status, 0) << driver.Fatal();
  return course ? course->Value() : 0;
}

TEST(BoardCourse, WholeGamesDrawWhatTheyDrewBefore) {
  const std::vector<bool> computers(8, false);
  const Table tables[] = {
      {TableAnswers(8, computers, 5, 0, 0), 1},
      {TableAnswers(4, {false, false, false, false}, 1, 0, 0), 2},
      {TableAnswers(5, {false, false, false, false, false}, 9, 0, 1), 3},
      {TableAnswers(7, {false, false, false, false, false, false, false}, 3, 0, 0), 4},
      {TableAnswers(6, {false, true, false, false, true, false}, 5, 0, 9), 5},
      {TableAnswers(5, {}, 9, 1, 0), 6},
      {TableAnswers(8, {true, false, false, true, false, false, true, false}, 1, 2, 1), 7},
      {TableAnswers(4, {true, true, false, true}, 3, 0, 0), 8},
  };
  std::uint64_t folded = 0;
  std::ostringstream each;
  for (const Table& table : tables) {
    const std::uint64_t value = CourseOf(table);
    each << std::hex << value << ' ';
    folded = folded * 31 + value;
  }
  EXPECT_EQ(folded, 12812021072447945353u) << each.str();
}

}  // namespace
