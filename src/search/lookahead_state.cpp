#include "search/lookahead_state.h"

#include <algorithm>
#include <array>
#include <span>

#include "flow/setup.h"

namespace {

// A fixed list on the stack: room for every card, or every place a card can be in.
struct Rows {
  std::array<int, kCardCount> items{};
  int size = 0;
  void Add(int value) { items[static_cast<std::size_t>(size++)] = value; }
  std::span<int> View() { return {items.data(), static_cast<std::size_t>(size)}; }
};

int Below(SeededRandom& random, int n) {
  return static_cast<int>(random.Random() * n);
}

void Shuffle(std::span<int> values, SeededRandom& random) {
  for (std::size_t i = values.size(); i > 1; --i)
    std::swap(values[i - 1], values[static_cast<std::size_t>(Below(random, static_cast<int>(i)))]);
}

// The seats whose share of the opening pass is still to come: their hands may hold forced
// cards. Only in the opening pass, after the seat deciding.
std::array<bool, kMaxPlayers + 1> MayHoldForcedCards(const GameState& state,
                                                     const DecisionPoint& point) {
  std::array<bool, kMaxPlayers + 1> may{};
  if (point.decision != Decision::kOpeningTarget) return may;
  for (int index = state.TurnIndex + 1; index < state.LeadPlayer + state.PlayerCount; ++index) {
    const int seat = index % state.PlayerCount;
    may[static_cast<std::size_t>(seat == 0 ? state.PlayerCount : seat)] = true;
  }
  return may;
}

// Deals the cards the seat cannot place. Only how many cards each place holds is read of the
// places the seat cannot see; every card in them is dealt anew, so which card was where does
// not matter.
void DealUnseenCards(GameState& state, const SeatView& seen, const DecisionPoint& point,
                     SeededRandom& random) {
  const std::array<bool, kMaxPlayers + 1> may_hold_forced = MayHoldForcedCards(state, point);
  Rows forced, others;
  std::array<int, kSunkOrUsed + 1> places_of{};  // how many unseen cards each holder has
  for (int c = 1; c <= kCardCount; ++c) {
    const int holder = state.CardTable[c].Holder;
    if (holder == point.seat || (holder == kSunkOrUsed && seen.Known(c))) continue;
    (IsForcedCard(c) ? forced : others).Add(c);
    ++places_of[static_cast<std::size_t>(holder)];
  }
  // The places in an order of their own, whatever card was where.
  Rows open_places, closed_places;
  for (int holder = 0; holder <= kSunkOrUsed; ++holder) {
    const bool open =
        holder == 0 || holder == kSunkOrUsed || may_hold_forced[static_cast<std::size_t>(holder)];
    for (int k = 0; k < places_of[static_cast<std::size_t>(holder)]; ++k)
      (open ? open_places : closed_places).Add(holder);
  }
  Shuffle(open_places.View(), random);
  Shuffle(forced.View(), random);
  Shuffle(others.View(), random);
  // The forced cards go to places that may hold them; every other card to any place left.
  Rows places;
  for (int i = forced.size; i < open_places.size; ++i)
    places.Add(open_places.items[static_cast<std::size_t>(i)]);
  for (const int holder : closed_places.View())
    places.Add(holder);
  for (int i = 0; i < forced.size; ++i) {
    const int card = forced.items[static_cast<std::size_t>(i)];
    SetCardHolder(state, card, open_places.items[static_cast<std::size_t>(i)]);
    state.CardTable[card].PlayedOn = 0;
  }
  for (int i = 0; i < others.size; ++i) {
    const int card = others.items[static_cast<std::size_t>(i)];
    SetCardHolder(state, card, places.items[static_cast<std::size_t>(i)]);
    state.CardTable[card].PlayedOn = 0;
  }
}

// The standing as a computer's turn finds it, from the points and fleets on the board.
void GuessStanding(GameState& state) {
  int top = -1000;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    const Player& seat = state.PlayerTable[q];
    top = std::max(top, seat.Points - (seat.FleetSize < 1 ? 10 : 0));
  }
  state.TopScore = top;
  state.NearTop = top < state.PlayerTable[state.CurrentPlayer].Points + 5 ? 1 : 0;
}

// The computers' aim kept between turns: a ranking by points, a preferred seat with ships,
// and the focus with the chance the gunfire plan gives it.
void GuessAims(GameState& state, SeededRandom& random) {
  const int n = state.PlayerCount;
  for (int k = 1; k <= n; ++k) {
    int best = 0;
    for (int q = 1; q <= n; ++q) {
      bool placed = false;
      for (int j = 1; j < k; ++j)
        placed = placed || state.RankOrder[j] == q;
      if (!placed && (best == 0 || state.PlayerTable[q].Points >= state.PlayerTable[best].Points))
        best = q;
    }
    state.RankOrder[k] = best;
  }
  state.RankScore = {};
  state.RankTaken = {};
  state.PreferredTarget = 1 + Below(random, n);
  state.FocusTarget = random.Random() * 150 < state.TopScore + 50 ? 1 : 0;
}

// What the seat cannot know of the others; every seat a computer, notices without a wait.
void GuessSeats(GameState& state, const SeatView& view, int seat, SeededRandom& random) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    Player& player = state.PlayerTable[q];
    player.Control = 0;
    if (q == seat) continue;
    player.Temperament = TemperamentFor(state.TemperamentLevel, random.Random() * 30.0);
    player.Reinforcements = 0;
    // After a kamikaze hit, one of two rest counts, as the draw may have gone.
    const SeatView::Rest rest = view.RestOf(q);
    if (rest.unsure) state.CarrierRest[q] = rest.fewer + (random.Random() < 0.5 ? 1 : 0);
  }
  state.MessageTime = 0;
  state.RankingDisplay = 0;
}

// The working values other turns left behind; the seat keeps only those of its own decision.
void ClearWorkingValues(GameState& state, const DecisionPoint& point) {
  const bool own_card =
      point.decision == Decision::kOpeningTarget || point.decision == Decision::kForcedTarget;
  const bool own_draw =
      point.decision == Decision::kForcedTarget || point.decision == Decision::kCard;
  if (!own_card) state.PlayCard = 0;
  if (!own_draw) state.DrawnCard = 0;
  state.TargetPlayer = 0;
  state.TargetShip = 0;
  state.TargetSlot = 0;
  state.PanelPlayer = 0;
  state.NoticeShip = 0;
  state.CardSlot = 0;
  state.PickedPlayer = 0;
  state.HitShip = 0;
  state.HitSlot = 0;
  state.ClickX = 0;
  state.ClickY = 0;
  state.ClickFlag = 0;
  state.KeyText.clear();
}

}  // namespace

GameState LookaheadState(const GameState& real, const SeatView& seen, const DecisionPoint& point,
                         SeededRandom& random) {
  GameState state = real;
  DealUnseenCards(state, seen, point, random);
  GuessSeats(state, seen, point.seat, random);
  GuessStanding(state);
  GuessAims(state, random);
  ClearWorkingValues(state, point);
  return state;
}
