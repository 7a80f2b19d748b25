// Whole games of persons and computers played twice, with the battle log written and without:
// the log changes nothing in them, and over them it tells every kind of thing it knows.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "flow/setup_answers.h"
#include "game/observer.h"
#include "program/program.h"
#include "proof/signature.h"
#include "support/game_driver.h"

namespace {

struct Played {
  std::uint64_t signature = 0;
  std::string events;  // what the driver handed over, as a script
  std::string log;
};

Played Play(std::uint32_t seed, bool with_log) {
  GameDriver::Policy policy;
  policy.seed = seed;
  policy.replay_answers = {false};
  GameDriver driver(policy);
  SetupAnswers answers;
  answers.players = 5;
  answers.persons = {true, false, true, false, false};
  answers.message_time = 0;
  driver.Script(SetupEvents(answers));
  Options options;
  options.seed = seed;
  std::ostringstream err, log;
  SignatureWatch watch;
  // The program keeps its own watcher when it writes a log: the signature watches beside it.
  ObserverList watchers;
  const int status = RunProgram(
      driver, options, nullptr, err,
      [&](Game& g, auto given) {
        watchers.Add(watch);
        if (g.observer != nullptr) watchers.Add(*g.observer);
        g.observer = &watchers;
        driver.Attach(g);
        ProgramFlow(g, given);
      },
      nullptr, with_log ? &log : nullptr);
  EXPECT_EQ(status, 0) << driver.Fatal() << err.str();
  return {watch.Value(), driver.Script(), log.str()};
}

TEST(BattleLogGames, TheLogChangesNothingAndTellsEveryKindOfThing) {
  std::string logs;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    const Played without = Play(seed, false);
    const Played with = Play(seed, true);
    EXPECT_EQ(with.signature, without.signature);
    EXPECT_EQ(with.events, without.events);
    EXPECT_EQ(without.log, "");
    logs += with.log;
  }
  // Persons' air attacks and repairs as well as the computers'.
  const char* const kinds[] = {"== 戦闘開始 ==", "== 戦闘終了 ==", "得点 1:",     "VICTORY",
                               "被弾 小破",      "被弾 中破",      "被弾 大破",   "撃沈 !!",
                               "水雷戦隊 残り",  "魚雷艇 →",       "潜水艦 →",    "命中!!",
                               "外れ",           "機雷-",          "誘爆-",       "掃海艇",
                               "煙幕",           "水雷戦隊の攻撃", "空襲 →",      "神風 ! →",
                               "修理",           "増援",           "の番 --",     "捨て札",
                               "全艦 -",         "次の番に攻撃",   "艦隊全滅 -10"};
  for (const char* kind : kinds)
    EXPECT_NE(logs.find(kind), std::string::npos) << kind;
}

}  // namespace
