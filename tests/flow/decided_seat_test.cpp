// Seats whose decisions come from a decider: they play by the rules a person plays by, are
// asked only while they are computer seats, and a battle taken up again at any of their
// decisions goes on exactly as the game itself went on.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/battle.h"
#include "flow/course.h"
#include "flow/setup_answers.h"
#include "game/seat_decider.h"
#include "game/state_json.h"
#include "program/program.h"
#include "support/end_status.h"
#include "support/game_driver.h"

namespace {

// Decides for the seats given; checks every list of choices it is handed against the rules.
class CheckingDecider : public SeatDecider {
 public:
  explicit CheckingDecider(std::set<int> seats) : seats_(std::move(seats)) {}

  bool Decides(const Game&, int seat) override { return seats_.contains(seat); }
  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override {
    // Faults are collected rather than asserted here, because this runs in the middle of a game;
    // the test looks at the list once the game is over. A seat may be asked only if it is in the
    // set, is a computer seat (Control 0) and has the turn.
    const GameState& state = g.state;
    if (!seats_.contains(point.seat) || state.PlayerTable[point.seat].Control != 0 ||
        point.seat != state.CurrentPlayer) {
      faults.push_back("asked for seat " + std::to_string(point.seat));
    }
    // The keys of this map later show which kinds of decision came up at all.
    ++asked[point.decision];
    for (const Choice& choice : choices)
      Check(state, point, choice);
    if (point.decision == Decision::kCard) CheckHandChoices(state, choices);
    return Pick(state, point, choices);
  }

  std::map<Decision, int> asked;
  std::vector<std::string> faults;

 protected:
  // A choice that depends only on what the game shows at the decision, so that a battle taken
  // up again makes the same choices.
  virtual std::size_t Pick(const GameState& state, const DecisionPoint& point,
                           std::span<const Choice> choices) {
    std::uint64_t h = static_cast<std::uint64_t>(state.DeckCount) * 0x9E3779B97F4A7C15u;
    h ^= static_cast<std::uint64_t>(state.TurnIndex * 131 + point.carrier * 7);
    for (int p = 1; p <= state.PlayerCount; ++p)
      h = h * 31 + static_cast<std::uint64_t>(state.PlayerTable[p].Points + 100);
    return static_cast<std::size_t>((h >> 17) % choices.size());
  }

 private:
  void Fault(const DecisionPoint& point, const std::string& what) {
    faults.push_back("decision " + std::to_string(static_cast<int>(point.decision)) + ": " + what);
  }

  void Check(const GameState& state, const DecisionPoint& point, const Choice& choice) {
    const int p = point.seat;
    const int q = choice.player;
    const bool enemy = q >= 1 && q <= state.PlayerCount && q != p;
    // The range test comes first, so the ship table is read only for a valid number; ship 0, a
    // choice that names no ship, gives false.
    const bool enemy_ship =
        choice.ship >= 1 && choice.ship <= kShipCount && state.ShipTable[choice.ship].Holder == q;
    switch (point.decision) {
      case Decision::kOpeningTarget:
      case Decision::kForcedTarget:
        // A target may be a seat alone, with ship 0, or a seat together with a ship which that
        // seat holds.
        if (!enemy || (choice.ship != 0 && !enemy_ship)) Fault(point, "a target of no enemy");
        break;
      case Decision::kSquadronVictim:
        // The test for an enemy must stay in front: it keeps a seat number out of range from
        // indexing the player table.
        if (!enemy || state.PlayerTable[q].FleetSize < 1 || state.PlayerTable[q].Smoke == 1)
          Fault(point, "a victim the squadron cannot reach");
        break;
      case Decision::kAirStrike:
        if (!enemy_ship || !enemy || state.PlayerTable[q].Smoke == 1)
          Fault(point, "a ship no carrier may strike");
        if (state.ShipTable[point.carrier].Holder != p) Fault(point, "a carrier not held");
        break;
      // These two name no target to check here; the cards are checked over the whole list in
      // CheckHandChoices.
      case Decision::kAirAttack:
      case Decision::kCard:
        break;
    }
  }

  // Six cards in the hand: each of them may be thrown away, and every card played is held.
  void CheckHandChoices(const GameState& state, std::span<const Choice> choices) {
    // Plays and discards share one list, so only the discards are counted. Six discards and two
    // plays make eight choices and pass; five discards are a fault even if the hand really holds
    // five.
    int discards = 0;
    for (const Choice& choice : choices) {
      if (state.CardTable[choice.card].Holder != state.CurrentPlayer) faults.push_back("not held");
      if (choice.discard) ++discards;
    }
    if (discards != HandSize(state, state.CurrentPlayer) || discards != 6)
      faults.push_back("a hand of " + std::to_string(discards) + " to throw away from");
  }

  std::set<int> seats_;
};

// Takes any of the choices, by its own random numbers.
class RandomDecider : public CheckingDecider {
 public:
  RandomDecider(std::set<int> seats, std::uint32_t seed)
      : CheckingDecider(std::move(seats)), rng_(seed) {}

 protected:
  std::size_t Pick(const GameState&, const DecisionPoint&,
                   std::span<const Choice> choices) override {
    // Both bounds are inclusive, hence the minus one, and an empty list would wrap it round to a
    // huge number.
    return std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng_);
  }

 private:
  // Separate from the game's own random source, so picking a choice does not shift the cards drawn
  // later.
  std::mt19937 rng_;
};

struct Table {
  const char* name;
  std::vector<bool> persons;
  // Seat numbers counted from 1, while the first entry of persons is seat 1 at index 0. The
  // decided seats all start as computer seats; with switching on, F1 may make them persons for a
  // while, and being asked then is a fault.
  std::set<int> decided;
  bool switch_seats;
};

TEST(DecidedSeats, PlayWholeGamesByThePersonsRulesAndOnlyAsComputerSeats) {
  const Table tables[] = {
      {"four seats, two decided", {false, false, false, false}, {1, 3}, false},
      {"eight seats, a person and three decided",
       {false, false, true, false, false, false, false, false},
       {2, 5, 8},
       false},
      {"five seats, seats switched with F1", {false, true, false, false, false}, {1, 3, 4}, true},
  };
  // Gathered over all nine games, since a single game need not bring up every kind of decision.
  std::set<Decision> asked;
  for (const Table& table : tables) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(table.name) + ", seed " + std::to_string(seed));
      GameDriver::Policy policy;
      policy.seed = seed;
      policy.replay_answers = {false};
      policy.switch_seats = table.switch_seats;
      policy.function_key_chance = table.switch_seats ? 0.05 : 0.0;
      GameDriver driver(policy);
      const int players = static_cast<int>(table.persons.size());
      driver.Script(SetupEvents(TableAnswers(players, table.persons, 5, 0, 0)));
      RandomDecider decider(table.decided, seed);
      Options options;
      options.seed = seed;
      std::ostringstream err;
      const int status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
        driver.Attach(g);
        g.decider = &decider;
        ProgramFlow(g, given);
      });
      ASSERT_EQ(status, 0) << driver.Fatal() << err.str();
      EXPECT_TRUE(driver.Broken().empty()) << testing::PrintToString(driver.Broken());
      EXPECT_TRUE(decider.faults.empty()) << testing::PrintToString(decider.faults);
      for (const auto& [decision, count] : decider.asked)
        asked.insert(decision);
    }
  }
  // One for each kind handled in CheckingDecider::Check, so none of its rules goes untried.
  EXPECT_EQ(asked.size(), 6u);
}

// One decision of the game, as it stood: the state, the game's random sequence, the choice.
struct Snapshot {
  // A copy, not a reference, because the game goes on changing its state after the decision.
  GameState state;
  std::uint64_t random = 0;
  DecisionPoint point;
  Choice choice;
  // Empty until the battle in which the decision fell has ended.
  std::optional<std::string> battle_end;  // the state once that battle had ended
};

// Keeps some decisions of the seats it decides for, and the end of each one's battle.
class SnapshotDecider : public CheckingDecider, public GameObserver {
 public:
  // Must be the same source the game draws from, and must outlive this object, since its position
  // is read at each decision kept.
  SnapshotDecider(std::set<int> seats, const RandomSource& random)
      : CheckingDecider(std::move(seats)), random_(random) {}

  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override {
    // The base class checks the choices and picks one. The snapshot is taken before the index is
    // returned, so it holds the state from before the choice took effect. Of each kind the 1st,
    // 6th, 11th and so on are kept; strikes advance the counter too, as it stands on the left of
    // the condition.
    const std::size_t index = CheckingDecider::Choose(g, point, choices);
    // Every strike, since a strike with a carrier still to fly after it is rare.
    if (taken_[point.decision]++ % 5 == 0 || point.decision == Decision::kAirStrike)
      snapshots.push_back({g.state, random_.SequenceState(), point, choices[index], {}});
    return index;
  }
  void AfterOperation(const GameState& state, Operation operation) override {
    if (operation != Operation::kBattleEnd) return;
    // Fills only the snapshots still without an end. Those from earlier battles keep theirs, and
    // all decisions of the battle just over get the same one.
    for (Snapshot& snapshot : snapshots) {
      if (!snapshot.battle_end) snapshot.battle_end = StateJson(state);
    }
  }

  std::vector<Snapshot> snapshots;

 private:
  const RandomSource& random_;
  std::map<Decision, int> taken_;
};

// Plays four games, then replays the rest of the battle from each kept decision and compares the
// final states as JSON. That works only if the state, the random sequence and the later choices
// are all reproduced.
TEST(DecidedSeats, ABattleTakenUpAgainAtADecisionEndsAsTheGameWentOn) {
  std::set<Decision> resumed;
  for (const int players : {4, 8}) {
    for (std::int64_t seed = 1; seed <= 2; ++seed) {
      display::HeadlessBackend backend(ComputerGameEvents(players));
      display::Runtime screen(backend);
      SeededRandom random;
      SnapshotDecider decider({1, players - 1}, random);
      // The same object is passed as observer and set as decider below: it needs the decisions to
      // take snapshots and the battle ends to complete them.
      Game g{GameState{}, screen, random, &decider};
      g.decider = &decider;
      EXPECT_EQ(EndStatusOf([&] { ProgramFlow(g, seed); }), 0);
      ASSERT_TRUE(decider.faults.empty()) << testing::PrintToString(decider.faults);
      // Guards against a loop over few or no snapshots, which would pass without testing much.
      ASSERT_GT(decider.snapshots.size(), 20u);
      for (const Snapshot& snapshot : decider.snapshots) {
        display::HeadlessBackend none;
        display::Runtime undrawn(none, display::Drawing::kUndrawn);
        SeededRandom again;
        // Puts the new generator where the game's stood at the decision, so the draws that follow
        // are the same.
        again.RestoreSequence(snapshot.random);
        // The plain base class is enough, because SnapshotDecider takes its choices from the same
        // Pick.
        CheckingDecider same({1, players - 1});
        Game resumed_game{snapshot.state, undrawn, again};
        resumed_game.decider = &same;
        // The recorded choice is handed in as already made, so the decider is asked only for the
        // decisions after it.
        PlayBattleOnFrom(resumed_game, snapshot.point, snapshot.choice);
        ASSERT_TRUE(snapshot.battle_end.has_value());
        EXPECT_EQ(StateJson(resumed_game.state), *snapshot.battle_end)
            << "decision " << static_cast<int>(snapshot.point.decision) << " of seat "
            << snapshot.point.seat << " at turn index " << snapshot.state.TurnIndex;
        resumed.insert(snapshot.point.decision);
      }
    }
  }
  EXPECT_EQ(resumed.size(), 6u);
}

}  // namespace
