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

// Whether the seat cannot place `card`: it lies in another hand, the deck, or used out of sight.
bool Unseen(const GameState& state, const SeatView& seen, int seat, int card) {
  const int holder = state.CardTable[card].Holder;
  return holder != seat && !(holder == kSunkOrUsed && seen.Known(card));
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
    if (!Unseen(state, seen, point.seat, c)) continue;
    const int holder = state.CardTable[c].Holder;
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

// Every reinforcement card still to come deals a ship, so the cards dealt afresh leave no more
// of them in the deck and the other hands than the pool holds ships for, besides those the
// seat is owed: the excess goes among the used cards, trading places with other unseen ones.
void KeepReinforcementsDealable(GameState& state, const SeatView& seen, int seat) {
  int ships_left = 0;
  for (int s = 1; s <= kShipCount; ++s) {
    if (state.ShipTable[s].Holder == 0) ++ships_left;
  }
  ships_left -= state.PlayerTable[seat].Reinforcements;
  Rows to_come, used_others;
  for (int c = 1; c <= kCardCount; ++c) {
    const int holder = state.CardTable[c].Holder;
    const bool reinforcement = IsReinforcementCard(c);
    if (reinforcement && holder == seat) --ships_left;
    if (!Unseen(state, seen, seat, c)) continue;
    if (reinforcement && holder != kSunkOrUsed) to_come.Add(c);
    if (!reinforcement && holder == kSunkOrUsed) used_others.Add(c);
  }
  for (int k = std::max(ships_left, 0), swap = 0; k < to_come.size && swap < used_others.size;
       ++k, ++swap) {
    const int card = to_come.items[static_cast<std::size_t>(k)];
    const int other = used_others.items[static_cast<std::size_t>(swap)];
    SetCardHolder(state, other, state.CardTable[card].Holder);
    SetCardHolder(state, card, kSunkOrUsed);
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

// A rest count within what the seat knows of it, each count as likely.
int GuessedRest(SeatView::Rest rest, SeededRandom& random) {
  return rest.low + Below(random, rest.high - rest.low + 1);
}

// The rests of the Japanese carriers, the seat's own too: at its air attack the board shows
// whether its carriers rest, not for how long.
void GuessRests(GameState& state, const SeatView& view, const DecisionPoint& point,
                SeededRandom& random) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    SeatView::Rest rest = view.RestAt(q, point);
    const bool air =
        point.decision == Decision::kAirAttack || point.decision == Decision::kAirStrike;
    if (q == point.seat && air) {
      const bool resting = state.CarrierRest[q] > 0;
      rest = resting ? SeatView::Rest{std::max(rest.low, 1), std::max(rest.high, 1)}
                     : SeatView::Rest{};
    }
    state.CarrierRest[q] = GuessedRest(rest, random);
  }
}

// What the seat cannot know of the others; every seat a computer, notices without a wait.
void GuessSeats(GameState& state, int seat, SeededRandom& random) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    Player& player = state.PlayerTable[q];
    player.Control = 0;
    if (q == seat) continue;
    player.Temperament = TemperamentFor(state.TemperamentLevel, random.Random() * 30.0);
    player.Reinforcements = 0;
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
  KeepReinforcementsDealable(state, seen, point.seat);
  GuessSeats(state, point.seat, random);
  GuessRests(state, seen, point, random);
  GuessStanding(state);
  GuessAims(state, random);
  ClearWorkingValues(state, point);
  return state;
}

DecisionPoint LookaheadPoint(const GameState& start, const SeatView& seen,
                             const DecisionPoint& point, SeededRandom& random) {
  if (point.decision != Decision::kAirStrike) return point;
  // The attack began at the rest the look-ahead guessed; a kamikaze sets it to 2, or after a
  // hit on an unseen draw to 3.
  DecisionPoint guessed = point;
  if (!seen.KamikazeFlown()) {
    guessed.carrier_rest_next = start.CarrierRest[point.seat];
  } else {
    guessed.carrier_rest_next = seen.KamikazeHit() ? GuessedRest({2, 3}, random) : 2;
  }
  return guessed;
}
