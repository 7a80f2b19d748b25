// What the board shows over whole games, folded into one value: the text layer, the cursor
// and the colour after every operation, and the graphics layer after every turn and before
// every wait. Work that makes drawing faster must leave it as it stands; a change that means
// to draw otherwise changes the pinned value in the same commit, with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "display/display_runtime.h"
#include "game/observer.h"
#include "program/program.h"
#include "support/game_driver.h"

namespace {

class BoardCourse : public GameObserver {
 public:
  explicit BoardCourse(const display::Runtime& screen) : screen_(screen) {}

  void AfterOperation(const GameState&, Operation operation) override {
    const display::BoardSurface& board = screen_.Board();
    for (const display::TextCell& cell : board.TextCells())
      Mix(display::BitCopy<std::uint64_t>(cell));
    Mix(static_cast<std::uint64_t>(screen_.CursorColumn()) << 32 |
        static_cast<std::uint64_t>(screen_.CursorRow()) << 8 |
        static_cast<std::uint64_t>(screen_.TextColour()));
    if (operation != Operation::kTurn && operation != Operation::kWait) return;
    const auto pixels = board.GraphicsPixels();
    for (std::size_t i = 0; i + 8 <= pixels.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, pixels.data() + i, sizeof(word));
      Mix(word);
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  void Mix(std::uint64_t word) {
    hash_ = (hash_ ^ word) * 0x100000001b3u;
    hash_ ^= hash_ >> 29;
  }

  const display::Runtime& screen_;
  std::uint64_t hash_ = 0xcbf29ce484222325u;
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
