// The soak's check, the simulation and what they are told: a broken state is caught at the
// operation that broke it, every operation of the game reports itself, and a run's summary
// does not depend on its threads.
#include "proof/simulation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "game/invariant_check.h"
#include "program/program.h"
#include "support/game_driver.h"
#include "support/state_builder.h"

namespace {

GameState Consistent() {
  GameState state;
  StateBuilder(state, 4)
      .Ships(1, {35, 12})
      .Ships(2, {40})
      .Cards(1, {1, 2, 3, 4, 5})
      .Cards(2, {6, 7, 8, 9, 10})
      .Cards(3, {11, 12, 13, 14, 15})
      .Cards(4, {16, 17, 18, 19, 20});
  return state;
}

// The report of the first broken invariant met by `check`, or "" when none was.
std::string Report(InvariantCheck& check, const GameState& state, Operation operation) {
  try {
    check.AfterOperation(state, operation);
  } catch (const InvariantBroken& broken) {
    // The state's JSON that ends the report is long; its start is enough here.
    return std::string(broken.what()).substr(0, 400);
  }
  return "";
}

TEST(InvariantCheck, StopsAtTheFirstBrokenInvariantOfABattleWithTheWholeReport) {
  GameState broken = Consistent();
  ++broken.PlayerTable[1].FleetSize;
  const std::vector<std::string> problems = CheckInvariants(broken);
  ASSERT_FALSE(problems.empty());
  InvariantCheck check(77);
  // The setup's state is no battle yet.
  EXPECT_EQ(Report(check, broken, Operation::kWait), "");
  EXPECT_EQ(Report(check, Consistent(), Operation::kBattleStart), "");
  const std::string report = Report(check, broken, Operation::kLaySmoke);
  EXPECT_NE(report.find("seed 77: after LaySmoke: " + problems.front()), std::string::npos)
      << report;
  EXPECT_NE(report.find("\nstate {\"version\":1,"), std::string::npos);
  // Once the battle is cleared away, nothing is checked until the next deal.
  EXPECT_EQ(Report(check, broken, Operation::kBattleEnd), "");
  EXPECT_EQ(Report(check, broken, Operation::kWait), "");
}

TEST(InvariantCheck, AHandOfSixIsBrokenOnlyBetweenTurns) {
  GameState six = Consistent();
  SetCardHolder(six, 30, 1);
  --six.DeckCount;
  InvariantCheck check(1);
  EXPECT_EQ(Report(check, Consistent(), Operation::kBattleStart), "");
  EXPECT_EQ(Report(check, six, Operation::kDrawCard), "");
  EXPECT_NE(Report(check, six, Operation::kTurn).find("between turns"), std::string::npos);
}

TEST(InvariantCheck, AGameThatDoesNotEndIsAFault) {
  InvariantCheck check(5, 2);
  const GameState state = Consistent();
  EXPECT_EQ(Report(check, state, Operation::kBattleStart), "");
  EXPECT_EQ(Report(check, state, Operation::kTurn), "");
  EXPECT_EQ(Report(check, state, Operation::kTurn), "");
  EXPECT_NE(Report(check, state, Operation::kTurn).find("has not ended after 2 turns"),
            std::string::npos);
}

// Remembers every operation, sinking cause and attack it is told of.
class Recorder : public GameObserver {
 public:
  void AfterOperation(const GameState&, Operation operation) override {
    operations.insert(operation);
  }
  void OnSinking(const GameState&, int, SinkCause cause) override { causes.insert(cause); }
  void OnAttack(const GameState&, Attack attack, bool) override { attacks.insert(attack); }

  std::set<Operation> operations;
  std::set<SinkCause> causes;
  std::set<Attack> attacks;
};

TEST(Observer, EveryOperationOfPersonsAndComputersIsTold) {
  Recorder recorder;
  // Three persons and a computer, played to the end until every operation has been seen.
  for (std::uint32_t seed = 1; seed <= 8 && recorder.operations.size() <= 20; ++seed) {
    GameDriver::Policy policy;
    policy.seed = seed;
    policy.replay_answers = {false};
    GameDriver driver(policy);
    SetupAnswers answers;
    answers.players = 4;
    answers.persons = {true, true, true, false};
    driver.Script(SetupEvents(answers));
    Options options;
    options.seed = seed;
    std::ostringstream err;
    const int status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
      driver.Attach(g);
      g.observer = &recorder;
      ProgramFlow(g, given);
    });
    ASSERT_EQ(status, 0) << driver.Fatal() << err.str();
  }
  for (int op = 0; op <= static_cast<int>(Operation::kVictory); ++op)
    EXPECT_EQ(recorder.operations.count(static_cast<Operation>(op)), 1u)
        << OperationName(static_cast<Operation>(op));
  EXPECT_EQ(recorder.attacks.size(), static_cast<std::size_t>(kAttackCount));
}

SimulationSummary SimulateSixSeats(int games, int jobs) {
  SimulationSettings settings;
  settings.games = games;
  settings.players = 6;
  settings.level = 7;
  settings.first_seed = 40;
  settings.jobs = jobs;
  settings.check = true;
  settings.signature = true;
  std::ostringstream progress;
  return Simulate(settings, progress, false);
}

TEST(Simulation, TheSummaryIsTheSameOnAnyNumberOfThreads) {
  const SimulationSummary one = SimulateSixSeats(30, 1);
  const SimulationSummary three = SimulateSixSeats(30, 3);
  ASSERT_EQ(one.failure, "");
  ASSERT_EQ(three.failure, "");
  EXPECT_EQ(one.games, 30);
  EXPECT_EQ(one.turns, three.turns);
  EXPECT_EQ(one.battles, three.battles);
  EXPECT_EQ(one.wins_by_seat, three.wins_by_seat);
  EXPECT_EQ(one.wins_by_temperament, three.wins_by_temperament);
  EXPECT_EQ(one.winner_points, three.winner_points);
  EXPECT_EQ(one.sinkings, three.sinkings);
  EXPECT_EQ(one.checks, three.checks);
  EXPECT_EQ(one.signature, three.signature);
  EXPECT_GT(one.checks, one.turns);
}

// The undrawn runtime plays the same games: every operation, sinking, chance and state after
// every turn, over every number of seats.
TEST(Simulation, UndrawnGamesGoAsDrawnOnes) {
  for (int players = 4; players <= 8; ++players) {
    SimulationSettings settings;
    settings.games = 60;
    settings.players = players;
    settings.level = 2 * players - 7;
    settings.first_seed = 1000 * players;
    settings.jobs = 4;
    settings.signature = true;
    std::ostringstream progress;
    const SimulationSummary drawn = Simulate(settings, progress, false);
    settings.undrawn = true;
    const SimulationSummary undrawn = Simulate(settings, progress, false);
    ASSERT_EQ(drawn.failure, "");
    ASSERT_EQ(undrawn.failure, "");
    EXPECT_EQ(undrawn.games, 60);
    EXPECT_EQ(undrawn.turns, drawn.turns) << players;
    EXPECT_EQ(undrawn.signature, drawn.signature) << players;
  }
}

TEST(Simulation, EveryCauseOfSinkingOccursAndEveryChanceHitSinks) {
  const SimulationSummary s = SimulateSixSeats(30, 4);
  ASSERT_EQ(s.failure, "");
  for (int c = 0; c < kSinkCauseCount; ++c)
    EXPECT_GT(s.sinkings[static_cast<std::size_t>(c)], 0)
        << SinkCauseName(static_cast<SinkCause>(c));
  const std::array<SinkCause, kAttackCount> sinks_by_attack = {
      SinkCause::kTorpedoBoat, SinkCause::kSubmarine, SinkCause::kAirRaid, SinkCause::kKamikaze};
  for (std::size_t a = 0; a < sinks_by_attack.size(); ++a) {
    EXPECT_EQ(s.hits[a], s.sinkings[static_cast<std::size_t>(sinks_by_attack[a])]);
    EXPECT_GT(s.attacks[a], s.hits[a]);
  }
  int wins = 0;
  for (const int n : s.wins_by_seat)
    wins += n;
  EXPECT_EQ(wins, 30);
  EXPECT_GE(s.min_winner_points, 100);
  const std::string text = SummaryText(s);
  EXPECT_EQ(text.rfind("30 games of 6 computers at temperament level 7, seeds 40 to 69", 0), 0u)
      << text;
  for (const char* line :
       {"turns", "wins by seat", "wins by temperament", "winners' points", "ships sunk",
        "mines on arrival", "hit rates", "invariant checks", "games a second"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

// Game k plays the seed k places after the first: the games of a run step on past the largest
// seed --seed takes to the smallest, so that each game's seed can be given again.
TEST(Simulation, TheSeedsOfTheGamesStepOnWithinTheRangeOfSeeds) {
  SimulationSettings settings;
  settings.games = 2;
  settings.players = 4;
  settings.jobs = 1;
  settings.first_seed = kSeedLimit;
  std::ostringstream progress;
  const SimulationSummary s = Simulate(settings, progress, false);
  ASSERT_EQ(s.failure, "");
  const std::string text = SummaryText(s);
  EXPECT_NE(text.find("seeds 999999999999999999 to -999999999999999999\n"), std::string::npos)
      << text;
}

}  // namespace
