// The searching player: it looks ahead from states that keep what its seat sees and deal the
// rest afresh, it decides the same whatever lies in the places it cannot see, and threads do
// not change a budgeted game.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/course.h"
#include "game/state_json.h"
#include "proof/simulation.h"
#include "search/lookahead.h"
#include "search/lookahead_state.h"
#include "search/quick_policy.h"
#include "search/search_player.h"
#include "support/end_status.h"
#include "support/game_driver.h"

namespace {

// Plays one whole game of `players` computers, the decider taking the seats it decides for.
void PlayGame(int players, std::int64_t seed, SeatDecider& decider, GameObserver& observer,
              RandomSource& random) {
  display::HeadlessBackend backend(ComputerGameEvents(players));
  display::Runtime screen(backend, display::Drawing::kUndrawn);
  Game g{GameState{}, screen, random, &observer};
  g.decider = &decider;
  ASSERT_EQ(EndStatusOf([&] { ProgramFlow(g, seed); }), 0);
}

// A decision as the seat met it, with what it had seen of the cards by then.
struct Met {
  GameState state;
  DecisionPoint point;
  SeatView seen;
};

// Plays by the quick judgement and keeps every decision of its seat.
class Keeper : public QuickPolicy, public GameObserver {
 public:
  explicit Keeper(int seat) : QuickPolicy(seat), seen_(seat) {}
  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override {
    met.push_back({g.state, point, seen_});
    return QuickPolicy::Choose(g, point, choices);
  }
  void AfterOperation(const GameState& state, Operation operation) override {
    seen_.AfterOperation(state, operation);
  }
  void OnAttack(const GameState& state, Attack attack, bool hit) override {
    seen_.OnAttack(state, attack, hit);
  }
  std::vector<Met> met;

 private:
  SeatView seen_;
};

std::vector<Met> DecisionsMet(int players, int seat, std::int64_t seed) {
  Keeper keeper(seat);
  SeededRandom random;
  PlayGame(players, seed, keeper, keeper, random);
  return keeper.met;
}

// The cards that lie where the seat cannot see: another hand, the deck, used out of sight.
std::vector<int> HiddenCards(const GameState& state, int seat, const SeatView& seen) {
  std::vector<int> hidden;
  for (int c = 1; c <= kCardCount; ++c) {
    const int holder = state.CardTable[c].Holder;
    if (holder != seat && !(holder == 9 && seen.Known(c))) hidden.push_back(c);
  }
  return hidden;
}

// The state with everything the seat cannot see changed: cards swapped between the places
// it cannot see (a forced card only with another forced card), the other seats' temperaments,
// banked ships and the rest count after a kamikaze hit, the computers' aims, the working values
// other turns left.
GameState Disturbed(const GameState& real, int seat, const SeatView& seen,
                    const DecisionPoint& point, std::mt19937& rng) {
  GameState state = real;
  const std::vector<int> hidden = HiddenCards(state, seat, seen);
  auto any = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int k = 0; k < 40 && hidden.size() > 1; ++k) {
    const int a = hidden[static_cast<std::size_t>(any(static_cast<int>(hidden.size())))];
    const int b = hidden[static_cast<std::size_t>(any(static_cast<int>(hidden.size())))];
    if (IsForcedCard(a) != IsForcedCard(b)) continue;
    const int holder_a = state.CardTable[a].Holder;
    SetCardHolder(state, a, state.CardTable[b].Holder);
    SetCardHolder(state, b, holder_a);
  }
  const bool air = point.decision == Decision::kAirAttack || point.decision == Decision::kAirStrike;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    // Another rest count the seat cannot tell from this one; at its own air attack the board
    // shows whether its carriers rest.
    const SeatView::Rest rest = seen.RestAt(q, point);
    if (q != seat || !air || rest.low > 0)
      state.CarrierRest[q] = rest.low + rest.high - state.CarrierRest[q];
    if (q == seat) continue;
    state.PlayerTable[q].Temperament = any(3);
    state.PlayerTable[q].Reinforcements = any(2);
  }
  for (int k = 1; k <= state.PlayerCount; ++k) {
    state.RankOrder[k] = any(state.PlayerCount + 1);
    state.RankScore[k] = any(500);
  }
  state.FocusTarget = any(2);
  state.PreferredTarget = any(state.PlayerCount + 1);
  state.TopScore = any(120);
  state.NearTop = any(2);
  if (point.decision != Decision::kOpeningTarget && point.decision != Decision::kForcedTarget)
    state.PlayCard = 1 + any(kCardCount);
  if (point.decision != Decision::kForcedTarget && point.decision != Decision::kCard)
    state.DrawnCard = 1 + any(kCardCount);
  state.TargetPlayer = any(9);
  state.HitShip = 1 + any(kShipCount);
  state.NoticeShip = 1 + any(kShipCount);
  return state;
}

std::multiset<int> HandOf(const GameState& state, int q) {
  std::multiset<int> hand;
  for (int c = 1; c <= kCardCount; ++c) {
    if (state.CardTable[c].Holder == q) hand.insert(c);
  }
  return hand;
}

TEST(SeatView, KnowsTheRestOfEverySeatsJapaneseCarriersUpToTheDrawAfterAHit) {
  int unsure = 0;
  int own_unsure = 0;
  for (const std::int64_t seed : {3, 4, 5, 6}) {
    for (const Met& m : DecisionsMet(8, 2, seed)) {
      for (int q = 1; q <= 8; ++q) {
        const int rest = m.state.CarrierRest[q];
        const SeatView::Rest known = m.seen.RestAt(q, m.point);
        EXPECT_TRUE(known.low <= rest && rest <= known.high)
            << "seat " << q << " rests " << rest << ", not " << known.low << " to " << known.high;
        if (known.low == known.high) continue;
        ++(q == 2 ? own_unsure : unsure);
        EXPECT_EQ(known.high, known.low + 1);
      }
    }
  }
  EXPECT_GT(unsure, 20);
  EXPECT_GT(own_unsure, 0);
}

TEST(LookaheadState, KeepsWhatTheSeatSeesAndDealsTheRestAsTheRulesAllow) {
  int cards_moved = 0;
  for (const auto& [players, seat] : {std::pair{8, 3}, std::pair{4, 1}}) {
    const std::vector<Met> met = DecisionsMet(players, seat, 11);
    ASSERT_GT(met.size(), 50u);
    for (std::size_t i = 0; i < met.size(); i += 7) {
      const Met& m = met[i];
      SeededRandom random(static_cast<std::int64_t>(i));
      const GameState dealt = LookaheadState(m.state, m.seen, m.point, random);
      const bool opening = m.point.decision == Decision::kOpeningTarget;
      EXPECT_EQ(
          CheckInvariants(dealt, opening ? InvariantMoment::kAny : InvariantMoment::kDuringTurn),
          std::vector<std::string>{});
      EXPECT_EQ(HandOf(dealt, seat), HandOf(m.state, seat));
      EXPECT_EQ(dealt.DeckCount, m.state.DeckCount);
      for (int s = 1; s <= kShipCount; ++s) {
        EXPECT_EQ(dealt.ShipTable[s].Holder, m.state.ShipTable[s].Holder);
        EXPECT_EQ(dealt.ShipTable[s].Value, m.state.ShipTable[s].Value);
      }
      for (int q = 1; q <= players; ++q) {
        EXPECT_EQ(HandSize(dealt, q), HandSize(m.state, q));
        EXPECT_EQ(dealt.PlayerTable[q].Points, m.state.PlayerTable[q].Points);
        EXPECT_EQ(dealt.PlayerTable[q].Control, 0);
        // Past its share of the opening pass a hand holds no forced card.
        if (q != seat && !opening) {
          EXPECT_EQ(FirstCardHeld(dealt, q, 87, 108), 0);
        }
      }
      for (int c = 1; c <= kCardCount; ++c) {
        const Card& before = m.state.CardTable[c];
        const Card& after = dealt.CardTable[c];
        if (before.Holder == 9 && m.seen.Known(c)) {
          EXPECT_EQ(after.Holder, 9);
          EXPECT_EQ(after.PlayedOn, before.PlayedOn);
        }
        if (before.Holder != after.Holder) ++cards_moved;
      }
      EXPECT_EQ(dealt.MessageTime, 0);
    }
  }
  EXPECT_GT(cards_moved, 1000);
}

// Where two long texts first differ, with some text around it from each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k])
    ++k;
  const std::size_t from = k > 100 ? k - 100 : 0;
  return a.substr(from, 200) + "\n  against\n" + b.substr(from, 200);
}

TEST(LookaheadState, DependsOnNothingTheSeatCannotSee) {
  std::mt19937 rng(5);
  for (const auto& [players, seat] : {std::pair{8, 6}, std::pair{5, 2}}) {
    const std::vector<Met> met = DecisionsMet(players, seat, 23);
    for (std::size_t i = 0; i < met.size(); i += 3) {
      const Met& m = met[i];
      const GameState disturbed = Disturbed(m.state, seat, m.seen, m.point, rng);
      SeededRandom random(77), same(77);
      const std::string a = StateJson(LookaheadState(m.state, m.seen, m.point, random));
      const std::string b = StateJson(LookaheadState(disturbed, m.seen, m.point, same));
      EXPECT_TRUE(a == b) << "decision " << i << " of kind " << static_cast<int>(m.point.decision)
                          << " differs at: " << FirstDifference(a, b);
    }
  }
}

// Decides for the searching seats, handing the search a disturbed copy of the game: another
// state of what the seat cannot see and another state of the game's random sequence.
class DisturbingDecider : public SeatDecider, public GameObserver {
 public:
  DisturbingDecider(SearchPlayers& search, int seat, bool disturb)
      : search_(search), seen_(seat), disturb_(disturb) {}
  bool Decides(const Game& g, int seat) override { return search_.Decides(g, seat); }
  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override {
    std::size_t index = 0;
    if (disturb_) {
      SeededRandom other_chances(static_cast<std::int64_t>(rng_()));
      const Game copy{Disturbed(g.state, point.seat, seen_, point, rng_), g.screen, other_chances};
      index = search_.Choose(copy, point, choices);
    } else {
      index = search_.Choose(g, point, choices);
    }
    chosen.push_back(index);
    return index;
  }
  void AfterOperation(const GameState& state, Operation operation) override {
    search_.AfterOperation(state, operation);
    seen_.AfterOperation(state, operation);
  }
  void OnAttack(const GameState& state, Attack attack, bool hit) override {
    search_.OnAttack(state, attack, hit);
    seen_.OnAttack(state, attack, hit);
  }
  std::vector<std::size_t> chosen;

 private:
  SearchPlayers& search_;
  SeatView seen_;
  bool disturb_;
  std::mt19937 rng_{9};
};

TEST(SearchPlayers, DecideAlikeWhateverLiesInTheOtherHandsTheDeckOrTheGamesChances) {
  SearchSettings settings;
  settings.budget = 48;
  for (const auto& [players, seat] : {std::pair{8, 3}, std::pair{4, 1}}) {
    std::vector<std::size_t> chosen[2];
    for (const bool disturb : {false, true}) {
      SearchPlayers search({seat}, settings, 31);
      DisturbingDecider decider(search, seat, disturb);
      SeededRandom random;
      PlayGame(players, 31, decider, decider, random);
      chosen[disturb ? 1 : 0] = decider.chosen;
    }
    ASSERT_GT(chosen[0].size(), 50u);
    EXPECT_EQ(chosen[0], chosen[1]) << players << " seats";
  }
}

SimulationSummary SearchingGames(int threads) {
  SimulationSettings settings;
  settings.games = 8;
  settings.players = 4;
  settings.first_seed = 3;
  settings.jobs = 2;
  settings.signature = true;
  settings.search_seats = {2};
  settings.rotate_seats = true;
  settings.search.budget = 40;
  settings.search.threads = threads;
  std::ostringstream progress;
  return Simulate(settings, progress, false);
}

TEST(SearchPlayers, ABudgetedGameIsTheSameOnAnyNumberOfThreads) {
  const SimulationSummary one = SearchingGames(1);
  const SimulationSummary three = SearchingGames(3);
  ASSERT_EQ(one.failure, "");
  ASSERT_EQ(three.failure, "");
  EXPECT_EQ(one.signature, three.signature);
  EXPECT_EQ(one.search.lookaheads, three.search.lookaheads);
  // The searching seat sat at every seat in turn.
  for (int seat = 1; seat <= 4; ++seat)
    EXPECT_EQ(one.search_games_by_seat[static_cast<std::size_t>(seat)], 2) << seat;
  EXPECT_GT(one.search.lookaheads, one.search.searched * 30);
  const std::string text = SummaryText(one);
  for (const char* line : {"searching seats 2 (one seat on each game), 40 look-aheads a decision",
                           "fair share 25.0 %", "by the seat of the first", "look-aheads a second"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(BattleResult, IsThePointsLessTheBestOtherSeatsAndTheGamesOutcome) {
  struct Case {
    std::vector<int> points;
    int seat;
    int result;
  };
  const Case cases[] = {
      {{40, 55, 10, 30}, 1, -15},        // behind the leader
      {{40, 55, 10, 30}, 2, 15},         // leading
      {{40, 101, 10, 30}, 2, 61 + 20},   // the game is won at the next battle's start
      {{40, 101, 10, 100}, 4, -1 - 20},  // and lost
      {{101, 101, 0, 0}, 2, 0 - 20},     // a tie goes to the lower seat
  };
  for (const Case& c : cases) {
    GameState state;
    state.PlayerCount = static_cast<int>(c.points.size());
    for (int p = 1; p <= state.PlayerCount; ++p)
      state.PlayerTable[p].Points = c.points[static_cast<std::size_t>(p - 1)];
    EXPECT_EQ(BattleResult(state, c.seat, 20), c.result) << testing::PrintToString(c.points);
  }
}

}  // namespace
