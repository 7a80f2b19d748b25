// A game saved at every turn start and resumed from some of those saves plays on as the game
// it was saved from: the same events are taken at the same prompts, the rest of the game has
// the same signature and it ends on the same screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "display/board_surface.h"
#include "display/display_runtime.h"
#include "display/script.h"
#include "program/program.h"
#include "proof/signature.h"
#include "saves/save_file.h"
#include "support/game_driver.h"

namespace {

// Keeps every save in memory, with what else was so at that turn start: how many events the
// driver had handed over, which battle it was and the fleet bands and hands on the board.
class SaveLog : public GameKeeper, public GameObserver {
 public:
  struct Point {
    std::string json;
    std::size_t script_size;
    int battle;
    std::string board;
  };

  SaveLog(GameDriver& driver, std::set<std::size_t> watch_from)
      : driver_(driver), watch_from_(std::move(watch_from)) {}

  void NextSetupSeed(std::optional<std::int64_t> seed) override { next_seed_ = seed; }
  void AtTurnStart(const Game& g) override {
    if (watch_from_.count(points_.size()) > 0) watches_.emplace(points_.size(), SignatureWatch{});
    points_.push_back({SavedGameJson(SaveOf(g, next_seed_)), driver_.Script().size(), battles_,
                       BoardBands(g.screen.Board())});
  }
  void AtGameEnd() override {}
  void AfterOperation(const GameState& state, Operation operation) override {
    if (operation == Operation::kBattleStart) ++battles_;
    for (auto& [from, watch] : watches_)
      watch.AfterOperation(state, operation);
  }
  void OnSinking(const GameState& state, int ship, SinkCause cause) override {
    for (auto& [from, watch] : watches_)
      watch.OnSinking(state, ship, cause);
  }
  void OnAttack(const GameState& state, Attack attack, bool hit) override {
    for (auto& [from, watch] : watches_)
      watch.OnAttack(state, attack, hit);
  }

  // The text layer left of the status column, where the fleet bands and hands stand.
  static std::string BoardBands(const display::BoardSurface& board) {
    std::string bands;
    for (int row = 0; row < display::kTextRows; ++row)
      bands += board.TextAt(0, row, 64) + "\n";
    return bands;
  }

  const std::vector<Point>& Points() const { return points_; }
  std::uint64_t SignatureFrom(std::size_t point) const { return watches_.at(point).Value(); }

 private:
  GameDriver& driver_;
  std::set<std::size_t> watch_from_;
  std::optional<std::int64_t> next_seed_;
  std::vector<Point> points_;
  std::map<std::size_t, SignatureWatch> watches_;
  int battles_ = 0;
};

struct Ending {
  int status = -1;
  std::string text, colours;
  std::string broken;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

GameDriver::Policy DriverPolicy() {
  GameDriver::Policy policy;
  policy.seed = 21;
  policy.function_key_chance = 0.02;  // F1 switches seats and open mode, F2 the notice time
  policy.switch_seats = true;
  return policy;
}

// Runs `flow` on `driver` to the program's end, with `keeper` and its watches attached.
Ending RunToEnd(GameDriver& driver, SaveLog& log, const std::string& name,
                const std::function<void(Game&)>& flow) {
  const std::filesystem::path dir = testing::TempDir();
  Options options;
  options.text_dump = (dir / (name + ".txt")).string();
  options.colour_dump = (dir / (name + ".colours")).string();
  std::ostringstream err;
  Ending ending;
  ending.status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto) {
    g.observer = &log;
    g.keeper = &log;
    driver.Attach(g);
    flow(g);
  });
  ending.text = ReadFile(options.text_dump);
  ending.colours = ReadFile(options.colour_dump);
  for (const std::string& problem : driver.Broken())
    ending.broken += problem + "\n";
  ending.broken += driver.Fatal();
  return ending;
}

Ending PlayWhole(SaveLog& log, GameDriver& driver) {
  driver.Script(AllPersonSetup(5, 0, 30));
  return RunToEnd(driver, log, "whole", [](Game& g) { ProgramFlow(g, 31); });
}

TEST(Resume, FromTurnStartsAcrossBattlesTheRestOfTheGameIsTheSame) {
  // A first run finds the turn starts; the second, the same game, watches the signature from
  // the chosen ones on.
  // No answer to "REPLAY ?": the window is closed there, so the game ends on its victory board.
  GameDriver::Policy policy = DriverPolicy();
  GameDriver scout_driver(policy);
  SaveLog scout(scout_driver, {});
  ASSERT_EQ(PlayWhole(scout, scout_driver).status, 0);
  const std::vector<SaveLog::Point>& all = scout.Points();
  ASSERT_GE(all.back().battle, 3) << "the game should run over several battles";
  // The first turn of the game, the first turn of each later battle, turns within battles
  // and the very last turn.
  std::set<std::size_t> chosen = {0, all.size() / 3, all.size() / 2, 2 * all.size() / 3,
                                  all.size() - 1};
  for (std::size_t i = 1; i < all.size(); ++i)
    if (all[i].battle != all[i - 1].battle) chosen.insert(i);

  GameDriver whole_driver(policy);
  SaveLog whole(whole_driver, chosen);
  const Ending uninterrupted = PlayWhole(whole, whole_driver);
  ASSERT_EQ(uninterrupted.status, 0);
  ASSERT_EQ(uninterrupted.broken, "");
  ASSERT_EQ(whole.Points().size(), all.size());

  // Every save of the game loads.
  for (const SaveLog::Point& point : whole.Points()) {
    SavedGame saved;
    std::string error;
    ASSERT_TRUE(ParseSavedGame(point.json, saved, error)) << error << "\n" << point.json;
  }

  const std::string script = whole_driver.Script();
  for (const std::size_t k : chosen) {
    const SaveLog::Point& point = whole.Points()[k];
    SCOPED_TRACE("turn start " + std::to_string(k) + " of " + std::to_string(all.size()) +
                 ", battle " + std::to_string(point.battle));
    SavedGame saved;
    std::string error;
    ASSERT_TRUE(ParseSavedGame(point.json, saved, error)) << error;

    GameDriver::Policy rest_policy = DriverPolicy();
    GameDriver rest_driver(rest_policy);
    const display::ScriptParse rest = display::ParseScript(script.substr(point.script_size));
    ASSERT_EQ(rest.error, "");
    rest_driver.Script(rest.events);
    SaveLog resumed(rest_driver, {0});
    const Ending ending =
        RunToEnd(rest_driver, resumed, "resumed", [&saved](Game& g) { ResumeFlow(g, saved); });

    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.broken, "");
    // Every event of the rest was taken, at the prompt it was taken at before.
    EXPECT_EQ(rest_driver.Script(), script.substr(point.script_size));
    ASSERT_FALSE(resumed.Points().empty());
    // The resumed turn start saves what was loaded, and shows the board it showed.
    EXPECT_EQ(resumed.Points().front().json, point.json);
    EXPECT_EQ(resumed.Points().front().board, point.board);
    EXPECT_EQ(resumed.Points().size(), all.size() - k);
    EXPECT_EQ(resumed.SignatureFrom(0), whole.SignatureFrom(k));
    EXPECT_EQ(ending.text, uninterrupted.text);
    EXPECT_EQ(ending.colours, uninterrupted.colours);
  }
}

// A game of three computers and a person, saved at the person's turn in a later battle (mines
// laid, a squadron out, a reinforcement owed) by an earlier build of the program, which wrote
// the file itself: it still loads, writes back as it was and plays on to the same end,
// the victory board of the earlier build (beside the file) after the same 229 turn starts.
TEST(Resume, AFileOfAnEarlierBuildPlaysOnToTheSameEnd) {
  const std::string dir = std::string(ZARUBATOSU_SOURCE_DIR) + "/tests/saves/";
  const std::string file = ReadFile(dir + "four_seats_mid_game.json");
  SavedGame saved;
  std::string error;
  ASSERT_TRUE(ParseSavedGame(file, saved, error)) << error;
  GameDriver driver(DriverPolicy());
  SaveLog log(driver, {0});
  const Ending ending =
      RunToEnd(driver, log, "earlier", [&saved](Game& g) { ResumeFlow(g, saved); });
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.broken, "");
  ASSERT_FALSE(log.Points().empty());
  // The file has no Seed of the game, which is written since, as null for one unknown.
  std::string written_back = file;
  written_back.insert(written_back.find(",\"RandomState\":"), ",\"Seed\":null");
  EXPECT_EQ(log.Points().front().json + "\n", written_back);
  EXPECT_EQ(log.Points().size(), 229u);
  EXPECT_EQ(log.SignatureFrom(0), 0xdf66bd6db01f4348u);
  EXPECT_EQ(ending.text, ReadFile(dir + "four_seats_mid_game.end.txt"));
}

}  // namespace
