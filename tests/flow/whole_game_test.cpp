// Whole games from the title to "REPLAY ?", every seat a person played by a driver that clicks
// inside whatever the board offers, through the real click readers; the invariants are
// checked at every wait.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "display/script.h"
#include "program/program.h"
#include "support/game_driver.h"

namespace {

struct GameRun {
  int status = -1;
  std::map<Prompt, int> prompts;
  std::vector<std::string> broken;
  std::string fatal;
  std::vector<std::string> unrecognised;
  int waits = 0;
};

GameRun PlayWholeGame(GameDriver& driver, std::int64_t seed) {
  Options options;
  options.seed = seed;
  std::ostringstream err;
  GameRun run;
  run.status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
    driver.Attach(g);
    ProgramFlow(g, given);
  });
  run.prompts = driver.PromptsSeen();
  run.broken = driver.Broken();
  run.fatal = driver.Fatal();
  run.waits = driver.Waits();
  run.unrecognised = driver.Unrecognised();
  return run;
}

std::string Describe(const GameRun& run) {
  std::ostringstream out;
  out << "status " << run.status << ", " << run.waits << " waits; fatal: " << run.fatal << "\n";
  for (const auto& [prompt, count] : run.prompts)
    out << "  " << PromptName(prompt) << ": " << count << "\n";
  for (const std::string& screen : run.unrecognised)
    out << "  unrecognised at " << screen << "\n";
  for (std::size_t i = 0; i < run.broken.size() && i < 10; ++i)
    out << "  broken: " << run.broken[i] << "\n";
  return out.str();
}

GameRun PlayAllPersonGame(int players, int message_time, std::int64_t seed,
                          std::uint32_t driver_seed) {
  GameDriver::Policy policy;
  policy.seed = driver_seed;
  // ZARUBATOSU_PROMPT_PICTURES=DIR keeps a picture of every prompt's first appearance.
  if (const char* dir = std::getenv("ZARUBATOSU_PROMPT_PICTURES")) {
    policy.screenshot_dir = dir + std::string("/") + std::to_string(players);
    std::filesystem::create_directories(policy.screenshot_dir);
  }
  policy.replay_answers = {false};
  GameDriver driver(policy);
  driver.Script(AllPersonSetup(players, message_time));
  return PlayWholeGame(driver, seed);
}

TEST(WholeGame, FourAndEightPersonsPlayToTheEndReachingEveryPrompt) {
  const GameRun four = PlayAllPersonGame(4, 9, 1, 1);
  const GameRun eight = PlayAllPersonGame(8, 0, 2, 2);
  std::set<Prompt> reached;
  for (const GameRun* run : {&four, &eight}) {
    SCOPED_TRACE(Describe(*run));
    EXPECT_EQ(run->status, 0);  // NO on "REPLAY ?" ends the program
    EXPECT_EQ(run->fatal, "");
    EXPECT_TRUE(run->broken.empty());
    EXPECT_EQ(run->prompts.count(Prompt::kOther), 0u);  // every wait was a known prompt
    EXPECT_EQ(run->prompts.at(Prompt::kReplay), 1);
    for (const auto& [prompt, count] : run->prompts)
      reached.insert(prompt);
  }
  for (Prompt prompt :
       {Prompt::kAirOffer, Prompt::kAirTarget, Prompt::kSquadronPlayer, Prompt::kSquadronShip,
        Prompt::kCardChoice, Prompt::kForcedMinePlayer, Prompt::kTargetShip,
        Prompt::kOpeningMinePlayer, Prompt::kOpeningShip, Prompt::kRepair, Prompt::kDiscard,
        Prompt::kNotice, Prompt::kChangePlayerKey, Prompt::kMessageTimeKey}) {
    EXPECT_TRUE(reached.count(prompt)) << "never reached: " << PromptName(prompt);
  }
}

TEST(WholeGame, ReplaysUnderTheSameAndThenUnderNewConditions) {
  GameDriver::Policy policy;
  policy.seed = 3;
  policy.function_key_chance = 0;
  policy.replay_answers = {true, true, true, false};
  GameDriver driver(policy);
  driver.Script(AllPersonSetup(5, 0, 95));
  int games = 0;
  bool checked_second_game = false;
  bool title_again = false;
  driver.OnWait([&](const Game& g, Prompt prompt) {
    const GameState& s = g.state;
    if (prompt == Prompt::kSameConditions) ++games;
    if (games == 1 && prompt != Prompt::kSameConditions && !checked_second_game) {
      checked_second_game = true;
      EXPECT_EQ(s.LeadPlayer, 1);
      EXPECT_EQ(s.PlayerCount, 5);
      EXPECT_EQ(s.MessageTime, 0);
      EXPECT_EQ(s.StartingPoints, 95);
      for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(s.PlayerTable[p].Control, 1);
        EXPECT_GE(s.PlayerTable[p].Points, 95);
      }
    }
    if (games == 2 && prompt == Prompt::kSetup) {
      title_again = g.screen.Board().TextAt(50, 2, 14) == "for WINDOWS 95" &&
                    g.screen.Board().TextAt(27, 8, 24) == "プレイヤーは何人ですか ?";
    }
  });
  const GameRun run = PlayWholeGame(driver, 4);
  SCOPED_TRACE(Describe(run));
  EXPECT_EQ(run.status, 0);  // the driver closed the window at the new setup
  EXPECT_TRUE(run.broken.empty());
  EXPECT_EQ(run.prompts.at(Prompt::kReplay), 2);
  EXPECT_EQ(run.prompts.at(Prompt::kSameConditions), 2);
  EXPECT_TRUE(checked_second_game);
  EXPECT_TRUE(title_again);
}

}  // namespace

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A short game (every seat starts at 95 points, so the first battle decides it) whose random
// draws are pinned by the board it ends on; the events the driver handed over, run as a
// headless script with the same seed, play the same game to the same board. The driver finds
// what is offered by the board's pixels, so a change of what is drawn (a typeface) moves its
// clicks and these values with them.
TEST(WholeGame, AShortGamesDrawsArePinnedAndItsScriptReplaysIt) {
  const std::filesystem::path dir = testing::TempDir();
  GameDriver::Policy policy;
  policy.seed = 11;
  policy.function_key_chance = 0;  // no F2: no pauses, so the script hands over alike
  GameDriver driver(policy);       // no replay answers: the window is closed at "REPLAY ?"
  driver.Script(AllPersonSetup(4, 0, 95));
  Options options;
  options.seed = 11;
  options.text_dump = (dir / "driven.txt").string();
  std::ostringstream err;
  ASSERT_EQ(RunProgram(driver, options, nullptr, err,
                       [&](Game& g, auto given) {
                         driver.Attach(g);
                         ProgramFlow(g, given);
                       }),
            0);
  const std::string driven = ReadFile(dir / "driven.txt");
  std::istringstream rows(driven);
  std::vector<std::string> row(24);
  for (std::string& line : row)
    std::getline(rows, line);
  // The winner, the points and the fleets of the battle that found the winner follow from
  // every draw of the game: a draw moved or added anywhere changes them.
  EXPECT_EQ(row[6], std::string(68, ' ') + "3  VICTORY") << driven;
  EXPECT_EQ(row[2], "KING G.V LITTORIO TIRPITZ  S.DAKOTA 翔鶴") << driven;
  EXPECT_EQ(row[20], "LUTZOW   比叡     金剛     ROYALOAK 武蔵") << driven;
  int seat = 0;
  for (const int points : {127, 107, 151, 94}) {
    const std::string& hand = row[6 * ++seat - 2];
    EXPECT_EQ(std::stoi(hand.substr(hand.size() - 3)), points) << "seat " << seat;
  }
  EXPECT_EQ(driver.Waits(), 358);

  const display::ScriptParse script = display::ParseScript(driver.Script());
  ASSERT_EQ(script.error, "");
  display::HeadlessBackend replay(script.events);
  options.text_dump = (dir / "replayed.txt").string();
  EXPECT_EQ(RunProgram(replay, options, nullptr, err), 0);
  EXPECT_EQ(ReadFile(dir / "replayed.txt"), driven);
}

}  // namespace
