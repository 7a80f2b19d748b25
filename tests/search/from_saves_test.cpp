// The searching player in games taken up from saves: what a person cannot see at a decision
// (the count of the squadron's sinkings, the rest of the Japanese carriers) never changes its
// choice, a look-ahead never deals a ship the pool has not got, and every resume of one save
// plays the same game.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/course.h"
#include "flow/setup_answers.h"
#include "flow/victory.h"
#include "game/game_keeper.h"
#include "game/seat_decider.h"
#include "program/program.h"
#include "saves/saved_game.h"
#include "search/lookahead.h"
#include "search/lookahead_state.h"
#include "search/search_player.h"
#include "support/end_status.h"
#include "support/game_driver.h"

namespace {

constexpr int kUsed = 9;

// Keeps the game at every turn start, as a save would.
class TurnStarts : public GameKeeper {
 public:
  void NextSetupSeed(std::optional<std::int64_t>) override {}
  void AtTurnStart(const Game& g) override { saves.push_back(SaveOf(g, std::nullopt)); }
  void AtGameEnd() override {}
  std::vector<SavedGame> saves;
};

// The turn starts of one game of computers.
std::vector<SavedGame> TurnStartsOf(int players, std::int64_t seed) {
  display::HeadlessBackend backend(ComputerGameEvents(players));
  display::Runtime screen(backend, display::Drawing::kUndrawn);
  SeededRandom random;
  TurnStarts keeper;
  Game g{GameState{}, screen, random};
  g.keeper = &keeper;
  EXPECT_EQ(EndStatusOf([&] { ProgramFlow(g, seed); }), 0);
  return keeper.saves;
}

// The answer NO to "REPLAY ?".
std::vector<display::InputEvent> NoReplay() {
  return {YesNoClick(false)};
}

struct Stopped {};

// Lets the search decide for its seat and stops the game at its first decision.
class FirstDecision : public SeatDecider {
 public:
  explicit FirstDecision(SearchPlayers& search) : search_(search) {}
  bool Decides(const Game& g, int seat) override { return search_.Decides(g, seat); }
  void Resumed(const Game& g) override { search_.Resumed(g); }
  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override {
    decision = point.decision;
    choice = choices[search_.Choose(g, point, choices)];
    throw Stopped{};
  }
  Decision decision = Decision::kCard;
  Choice choice;

 private:
  SearchPlayers& search_;
};

// The first decision the seat about to play makes once the game goes on from `saved`.
FirstDecision FirstDecisionFrom(const SavedGame& saved, RandomSource& random, int budget) {
  SearchSettings settings;
  settings.budget = budget;
  SearchPlayers search({saved.state.CurrentPlayer}, settings, 7);
  FirstDecision decider(search);
  display::HeadlessBackend backend;
  display::Runtime screen(backend, display::Drawing::kUndrawn);
  Game g{GameState{}, screen, random, &search};
  g.decider = &decider;
  bool stopped = false;
  try {
    ResumeFlow(g, saved);
  } catch (const Stopped&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped) << "the seat made no decision";
  return decider;
}

// The game at the first decision of the seat about to play once the game goes on from `saved`,
// with that decision and its first choice.
struct Captured {
  GameState state;
  DecisionPoint point;
  Choice choice;
};
class CapturingDecider : public SeatDecider {
 public:
  explicit CapturingDecider(int seat) : seat_(seat) {}
  bool Decides(const Game&, int seat) override { return seat == seat_; }
  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override {
    captured = Captured{g.state, point, choices.front()};
    throw Stopped{};
  }
  std::optional<Captured> captured;

 private:
  int seat_;
};
std::optional<Captured> FirstDecisionOf(const SavedGame& saved) {
  CapturingDecider decider(saved.state.CurrentPlayer);
  display::HeadlessBackend backend;
  display::Runtime screen(backend, display::Drawing::kUndrawn);
  SeededRandom random;
  Game g{GameState{}, screen, random};
  g.decider = &decider;
  try {
    ResumeFlow(g, saved);
  } catch (const Stopped&) {
  }
  return decider.captured;
}

int Reachable(const GameState& state) {
  int reachable = 0;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    const Player& player = state.PlayerTable[q];
    if (q != state.CurrentPlayer && player.FleetSize >= 1 && player.Smoke != 1) ++reachable;
  }
  return reachable;
}

// Turn starts whose first draw is the squadron's count: the seat strikes with nothing banked
// to deal first.
std::vector<SavedGame> SquadronTurnStarts(std::size_t wanted) {
  std::vector<SavedGame> found;
  for (std::int64_t seed = 1; found.size() < wanted && seed < 40; ++seed) {
    for (const SavedGame& saved : TurnStartsOf(8, seed)) {
      const Player& p = saved.state.PlayerTable[saved.state.CurrentPlayer];
      if (p.Squadron >= 1 && p.FleetSize >= 1 && p.Reinforcements == 0 &&
          Reachable(saved.state) >= 2 && found.size() < wanted)
        found.push_back(saved);
    }
  }
  return found;
}

// A person at "誰を攻撃 ?" has not been shown how many ships the squadron will sink: the
// game's random sequence, edited to draw one sinking or six, must not move the choice.
TEST(SearchFromSaves, TheSquadronsVictimDoesNotDependOnTheCountOfSinkings) {
  const std::vector<SavedGame> positions = SquadronTurnStarts(10);
  ASSERT_EQ(positions.size(), 10u);
  for (const int budget : {0, 1000}) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
      int victims[2] = {};
      for (const int sinkings : {1, 6}) {
        SavedGame saved = positions[i];
        saved.random_state = 0;
        ScriptedRandom count({(sinkings - 0.5) / 6});
        const FirstDecision first = FirstDecisionFrom(saved, count, budget);
        ASSERT_EQ(first.decision, Decision::kSquadronVictim) << i;
        victims[sinkings == 1 ? 0 : 1] = first.choice.player;
      }
      EXPECT_EQ(victims[0], victims[1]) << "position " << i << ", budget " << budget;
    }
  }
}

bool HoldsJapaneseCarrier(const GameState& state) {
  for (int s = 53; s <= 54; ++s) {
    const int holder = state.ShipTable[s].Holder;
    if (holder >= 1 && holder <= state.PlayerCount) return true;
  }
  return false;
}

// After a kamikaze hit the rest is 2 or 3 on a draw nobody sees, the seat's own too, and a game
// taken up from a save shows no rest at all: edited to 2 or to 3 for every seat, the first
// decision of the seat must stay the same.
TEST(SearchFromSaves, TheRestOfTheJapaneseCarriersIsHiddenAfterAResume) {
  int positions = 0;
  for (std::int64_t seed = 1; positions < 24 && seed < 40; ++seed) {
    const std::vector<SavedGame> saves = TurnStartsOf(seed % 2 == 0 ? 8 : 5, seed);
    for (std::size_t k = 0; k < saves.size() && positions < 24; k += 9) {
      if (!HoldsJapaneseCarrier(saves[k].state)) continue;
      ++positions;
      Choice choices[2];
      for (const int rest : {2, 3}) {
        SavedGame saved = saves[k];
        for (int q = 1; q <= saved.state.PlayerCount; ++q)
          saved.state.CarrierRest[q] = rest;
        SeededRandom random;
        random.RestoreSequence(saved.random_state);
        choices[rest - 2] = FirstDecisionFrom(saved, random, 1000).choice;
      }
      EXPECT_EQ(choices[0], choices[1]) << "seed " << seed << ", turn start " << k;
    }
  }
  EXPECT_EQ(positions, 24);
}

int ShipsInPool(const GameState& state) {
  int ships = 0;
  for (int s = 1; s <= kShipCount; ++s)
    ships += state.ShipTable[s].Holder == 0 ? 1 : 0;
  return ships;
}

// Late in a battle of eight seats every reinforcement card has been used and the pool is down
// to `pool` ships: the ships past them are edited into the sunk ones.
SavedGame CrashPosition(int pool) {
  const std::vector<SavedGame> saves = TurnStartsOf(8, 5);
  SavedGame saved;
  for (const SavedGame& s : saves) {
    if (s.state.DeckCount < 20 && s.state.PlayerTable[s.state.CurrentPlayer].FleetSize >= 1 &&
        s.state.PlayersInBattle >= 4) {
      saved = s;
      break;
    }
  }
  GameState& state = saved.state;
  EXPECT_GT(state.PlayerCount, 0) << "no late turn start";
  for (int c = 95; c <= 102; ++c) {
    if (state.CardTable[c].Holder == 0) --state.DeckCount;
    SetCardHolder(state, c, kUsed);
  }
  for (int s = 1; s <= kShipCount && ShipsInPool(state) > pool; ++s) {
    if (state.ShipTable[s].Holder == 0) SetShipHolder(state, s, kUsed);
  }
  for (int q = 1; q <= state.PlayerCount; ++q)
    state.PlayerTable[q].Reinforcements = 0;
  EXPECT_EQ(CheckInvariants(state, InvariantMoment::kBetweenTurns), std::vector<std::string>{});
  return saved;
}

int ReinforcementsToCome(const GameState& state) {
  int cards = 0;
  for (int c = 95; c <= 102; ++c)
    cards += state.CardTable[c].Holder != kUsed ? 1 : 0;
  return cards;
}

// After a resume every used card is unseen and is dealt afresh, the used reinforcements too;
// no more of them may come back than the pool has ships for.
TEST(SearchFromSaves, ALookaheadDealsNoMoreReinforcementsThanThePoolHolds) {
  for (const int pool : {0, 2, 7}) {
    const SavedGame saved = CrashPosition(pool);
    const GameState& real = saved.state;
    SeatView resumed(real.CurrentPlayer);
    resumed.Resumed();
    const DecisionPoint point{.decision = Decision::kCard, .seat = real.CurrentPlayer};
    int most = 0;
    for (int sample = 0; sample < 300; ++sample) {
      SeededRandom random(sample);
      const GameState dealt = LookaheadState(real, resumed, point, random);
      most = std::max(most, ReinforcementsToCome(dealt));
      ASSERT_EQ(dealt.DeckCount, real.DeckCount);
    }
    EXPECT_LE(most, pool) << pool << " ships in the pool";
  }
}

// The crash position taken up with every seat searching plays on to the end of the game.
// Late in a game, a look-ahead whose battle ends with a seat near the winning points plays on
// until a battle decides the game, so that it sees who wins; told to stop at the battle's end,
// it mostly sees no winner.
TEST(SearchFromSaves, ALookaheadNearTheGamesEndPlaysOnToItsWinner) {
  constexpr int kWinBonus = 100'000;  // a result this far from 0 names a winner
  const auto decided = [](int result) { return std::abs(result) > kWinBonus / 2; };
  int positions = 0, decided_past = 0, decided_at_end = 0;
  for (std::int64_t seed = 1; seed <= 8; ++seed) {
    for (const SavedGame& saved : TurnStartsOf(4, seed)) {
      int top = 0;
      for (int q = 1; q <= saved.state.PlayerCount; ++q)
        top = std::max(top, saved.state.PlayerTable[q].Points);
      if (top < 75 || Winner(saved.state) != 0) continue;
      const std::optional<Captured> at = FirstDecisionOf(saved);
      if (!at) continue;
      Lookahead lookahead;
      const auto play = [&](int past_points) {
        return lookahead.PlayOut(at->state, at->point, at->choice, SeededRandom(seed),
                                 OwnSeatPlay::kComputer, kWinBonus, past_points);
      };
      decided_past += decided(play(60)) ? 1 : 0;
      decided_at_end += decided(play(0)) ? 1 : 0;
      ++positions;
      break;
    }
  }
  ASSERT_GE(positions, 6);
  EXPECT_EQ(decided_past, positions);
  EXPECT_LT(decided_at_end, positions / 2 + 1);
}

TEST(SearchFromSaves, ACrashPositionPlaysOnToTheGamesEnd) {
  for (const int pool : {1, 7}) {
    const SavedGame saved = CrashPosition(pool);
    SearchSettings settings;
    settings.budget = 60;
    SearchPlayers search({1, 2, 3, 4, 5, 6, 7, 8}, settings, 3);
    display::HeadlessBackend backend(NoReplay());
    display::Runtime screen(backend, display::Drawing::kUndrawn);
    SeededRandom random;
    Game g{GameState{}, screen, random, &search};
    g.decider = &search;
    EXPECT_EQ(EndStatusOf([&] { ResumeFlow(g, saved); }), 0) << pool << " ships in the pool";
    EXPECT_EQ(search.Statistics().dropped, 0);
    EXPECT_GT(search.Statistics().searched, 20);
  }
}

// A fleet full with more banked ships than the pool holds: in a look-ahead the seat's next
// turn deals one of them after a sinking and meets the empty pool. Only the look-ahead fails.
TEST(SearchFromSaves, AFaultInALookaheadIsLeftOutOfTheTally) {
  SavedGame saved = CrashPosition(0);
  GameState& state = saved.state;
  const int seat = state.CurrentPlayer;
  int ship = 1;
  while (state.PlayerTable[seat].FleetSize < 7) {
    while (state.ShipTable[ship].Holder != kUsed)
      ++ship;
    Ship& dealt = state.ShipTable[ship];
    SetShipHolder(state, ship, seat);
    dealt.Value = dealt.Strength;
    dealt.Hits = 0;
    ++state.PlayerTable[seat].FleetSize;
    ++state.PlayerTable[seat].TypeCount[dealt.Type];
  }
  state.PlayerTable[seat].Reinforcements = 5;
  SearchSettings settings;
  settings.budget = 200;
  SearchPlayers search({seat}, settings, 3);
  display::HeadlessBackend backend;
  display::Runtime screen(backend, display::Drawing::kUndrawn);
  SeededRandom random;
  Game g{state, screen, random, &search};
  ChoiceList choices;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q != seat && state.PlayerTable[q].FleetSize >= 1) choices.Add({.player = q});
  }
  ASSERT_GE(choices.size(), 2u);
  std::size_t chosen = choices.size();
  EXPECT_NO_THROW(chosen = search.Choose(g, {.decision = Decision::kSquadronVictim, .seat = seat},
                                         choices.View()));
  EXPECT_LT(chosen, choices.size());
  EXPECT_GT(search.Statistics().dropped, 0);
}

// The program as `--load-state FILE --search-seats S` runs it: the whole rest of the game in
// the battle log.
std::string ResumedGame(const SavedGame& saved) {
  display::HeadlessBackend backend(NoReplay());
  Options options;
  options.search_seats = {1, 3};
  options.search_budget = 40;
  std::ostringstream err, log;
  const int status = RunProgram(
      backend, options, nullptr, err, [&saved](Game& g, auto) { ResumeFlow(g, saved); }, nullptr,
      &log);
  EXPECT_EQ(status, 0) << err.str();
  return log.str();
}

TEST(SearchFromSaves, TenResumesOfOneSaveWithTheSameOptionsPlayOneGame) {
  const std::vector<SavedGame> saves = TurnStartsOf(4, 9);
  ASSERT_GT(saves.size(), 40u);
  const SavedGame& saved = saves[40];
  const std::string first = ResumedGame(saved);
  EXPECT_NE(first.find("VICTORY"), std::string::npos) << first.substr(0, 300);
  // The searching seats are named before the first play of the resumed game.
  EXPECT_EQ(first.find("強いコンピューター 1 3\n"), 0u) << first.substr(0, 300);
  for (int run = 1; run < 10; ++run)
    EXPECT_EQ(ResumedGame(saved), first) << "resume " << run;
}

}  // namespace
