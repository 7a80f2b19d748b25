// A game in English is the game in Japanese: a session of whole games with persons and
// computers, the F-keys pressed now and then, plays the same operations, draws and states
// (their signature) in either language; and the English board never shows a Japanese
// character.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "display/script.h"
#include "game/observer.h"
#include "program/program.h"
#include "proof/signature.h"
#include "support/game_driver.h"

namespace {

// The first text row, after any operation, that shows a character outside ASCII.
class NonAsciiWatch : public GameObserver {
 public:
  explicit NonAsciiWatch(const display::Runtime& screen) : screen_(screen) {}
  void AfterOperation(const GameState&, Operation operation) override {
    if (!first_.empty()) return;
    const display::BoardSurface& board = screen_.Board();
    for (int row = 0; row < display::kTextRows; ++row) {
      for (int col = 0; col < display::kTextColumns; ++col) {
        const char32_t code = board.CellAt(col, row).code;
        if (code > U'~') {
          first_ = std::string(OperationName(operation)) + ", row " + std::to_string(row) + ": " +
                   board.TextAt(0, row, display::kTextColumns);
          return;
        }
      }
    }
  }
  const std::string& First() const { return first_; }

 private:
  const display::Runtime& screen_;
  std::string first_;
};

// What a session did: how it ended, its signature, and the first row of its board that showed
// a character outside ASCII.
struct Course {
  int status = -1;
  std::uint64_t signature = 0;
  std::string non_ascii;
};

// Runs the program in `language` on `backend` with the watches attached.
Course RunSession(display::Backend& backend, Language language, std::int64_t seed,
                  const std::function<void(Game&)>& attach = nullptr) {
  Options options;
  options.seed = seed;
  options.language = language;
  std::ostringstream err;
  SignatureWatch signature;
  std::optional<NonAsciiWatch> non_ascii;
  ObserverList observers;
  Course course;
  course.status = RunProgram(backend, options, nullptr, err, [&](Game& g, auto given) {
    non_ascii.emplace(g.screen);
    observers.Add(signature);
    observers.Add(*non_ascii);
    g.observer = &observers;
    if (attach) attach(g);
    ProgramFlow(g, given);
  });
  course.signature = signature.Value();
  course.non_ascii = non_ascii ? non_ascii->First() : "";
  return course;
}

struct Table {
  SetupAnswers answers;
  std::int64_t seed;
};

GameDriver::Policy DriverPolicy(std::int64_t seed) {
  GameDriver::Policy policy;
  policy.seed = static_cast<std::uint32_t>(seed);
  // YES on "REPLAY ?", NO on the same conditions: the title again, where the driver closes
  // the window.
  policy.replay_answers = {true, false};
  policy.function_key_chance = 0.02;
  policy.switch_seats = true;
  return policy;
}

// The driver picks among what it sees, and the labels are drawn otherwise in English: the
// session it plays in Japanese is played again, event for event, in each language.
TEST(Languages, TheSameSessionPlaysTheSameGameInEnglish) {
  const Table tables[] = {
      {TableAnswers(4, {true, true, true, true}, 5, 0, 9), 1},
      {TableAnswers(8, std::vector<bool>(8, true), 5, 0, 0), 2},
      {TableAnswers(6, {false, true, false, false, true, false}, 7, 1, 1), 3},
      {TableAnswers(5, {false, false, false, false, false}, 3, 0, 0), 4},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE("seed " + std::to_string(table.seed));
    GameDriver driver(DriverPolicy(table.seed));
    driver.Script(SetupEvents(table.answers));
    RunSession(driver, Language::kJapanese, table.seed, [&driver](Game& g) { driver.Attach(g); });
    const display::ScriptParse script = display::ParseScript(driver.Script());
    ASSERT_EQ(script.error, "");
    Course played[2];
    for (const Language language : {Language::kJapanese, Language::kEnglish}) {
      display::HeadlessBackend session(script.events);
      played[static_cast<int>(language)] = RunSession(session, language, table.seed);
    }
    const Course& japanese = played[0];
    const Course& english = played[1];
    EXPECT_EQ(japanese.status, 0);  // the session closes the window at the second title
    EXPECT_EQ(english.status, japanese.status);
    EXPECT_EQ(english.signature, japanese.signature);
    EXPECT_EQ(english.non_ascii, "");
    EXPECT_NE(japanese.non_ascii, "");  // the watch sees Japanese where there is some
  }
}

// The driver reads the English board as well: it meets no prompt it cannot tell.
TEST(Languages, AnEnglishGameReachesItsPromptsAndShowsNoJapanese) {
  GameDriver driver(DriverPolicy(5));
  driver.Script(SetupEvents(TableAnswers(4, {true, true, true, true}, 5, 0, 9)));
  const Course english =
      RunSession(driver, Language::kEnglish, 5, [&driver](Game& g) { driver.Attach(g); });
  EXPECT_EQ(english.status, 0);
  EXPECT_EQ(driver.Fatal(), "");
  EXPECT_TRUE(driver.Broken().empty());
  EXPECT_EQ(driver.PromptsSeen().count(Prompt::kOther), 0u);
  for (const Prompt prompt : {Prompt::kCardChoice, Prompt::kTargetShip, Prompt::kNotice,
                              Prompt::kReplay, Prompt::kSameConditions}) {
    EXPECT_TRUE(driver.PromptsSeen().count(prompt)) << "never reached: " << PromptName(prompt);
  }
  EXPECT_EQ(english.non_ascii, "");
}

}  // namespace
