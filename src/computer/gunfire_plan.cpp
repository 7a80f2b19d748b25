#include "computer/gunfire_plan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "computer/ranking.h"
#include "effects/gunfire.h"
#include "game/game.h"

namespace {

// Card rows 1 to 72, the gunfire cards, in the two words of a hand's rows.
constexpr std::array<std::uint64_t, 2> kGunfireRows = {
    ~std::uint64_t{0}, (std::uint64_t{1} << (kGunfireCards - 63)) - 1};
// Ship rows 51 to 54, the carriers, one bit a row.
constexpr std::uint64_t kCarrierRows =
    ((std::uint64_t{1} << (kLastCarrier + 1)) - 1) & ~((std::uint64_t{1} << kFirstCarrier) - 1);

// Where the plan goes on after the entry test, in the order the steps follow each other.
enum class Step { kSquadronHunt, kFocus, kFinishingShot, kGiveUp, kFreeFire };

// One fresh draw, scaled: each call is one draw of the game's random source.
double Chance(Game& g, int scale) {
  return g.random.Random() * scale;
}

// The gunfire cards CurrentPlayer holds and can fire, in GunfireOrder: a fixed list on the
// stack, room for every gunfire card, where a hand holds only a few.
class UsableCardList {
 public:
  void Add(int card) { cards_[static_cast<std::size_t>(count_++)] = card; }
  bool empty() const { return count_ == 0; }
  int front() const { return cards_[0]; }
  const int* begin() const { return cards_.data(); }
  const int* end() const { return cards_.data() + count_; }

 private:
  std::array<int, kGunfireCards> cards_;
  int count_ = 0;
};

bool CanFire(const GameState& state, int card) {
  const Player& player = state.PlayerTable[state.CurrentPlayer];
  return player.TypeCount[GunTypeNeeded(state.CardTable[card].Code)] >= 1;
}

// The whole order walked: for a state whose GunfireOrder is not the one the tables load.
void AddByScan(const GameState& state, UsableCardList& cards) {
  for (int k = 1; k <= kGunfireCards; ++k) {
    const int card = state.GunfireOrder[k];
    if (state.CardTable[card].Holder == state.CurrentPlayer && CanFire(state, card))
      cards.Add(card);
  }
}

// The hand's few gunfire cards marked at their positions in the order, one bit a position, and
// read back in position order. A card is marked, or not, without a branch: whether it can be
// fired follows no pattern a predictor could learn.
void AddByPosition(const GameState& state, UsableCardList& cards) {
  const auto& hand = state.Held.cards[static_cast<std::size_t>(state.CurrentPlayer)];
  const auto& types = state.PlayerTable[state.CurrentPlayer].TypeCount;
  std::array<std::uint64_t, 2> positions{};
  for (std::size_t word = 0; word < hand.size(); ++word) {
    for (std::uint64_t bits = hand[word] & kGunfireRows[word]; bits != 0; bits &= bits - 1) {
      const int card = static_cast<int>(word) * 64 + std::countr_zero(bits);
      const std::uint64_t usable = types[GunTypeNeeded(state.CardTable[card].Code)] >= 1 ? 1 : 0;
      const int position = kGunfirePosition[static_cast<std::size_t>(card)];
      positions[static_cast<std::size_t>(position / 64)] |= usable << (position % 64);
    }
  }
  for (std::size_t word = 0; word < positions.size(); ++word) {
    for (std::uint64_t bits = positions[word]; bits != 0; bits &= bits - 1)
      cards.Add(state.GunfireOrder[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
  }
}

UsableCardList UsableCards(const GameState& state) {
  UsableCardList cards;
  if (HasLoadedGunfireOrder(state)) {
    AddByPosition(state, cards);
  } else {
    AddByScan(state, cards);
  }
  return cards;
}

// The ships of `seat` that may be fired at, one bit a row: a carrier is protected while its
// owner still has a gun ship afloat.
std::uint64_t ShipsToFireAt(const GameState& state, int seat) {
  const std::uint64_t held = ShipBitsOf(state, seat);
  return GunShips(state, seat) > 0 ? held & ~kCarrierRows : held;
}

// The ship's position among its owner's afloat ships in row order.
int SlotOf(const GameState& state, int ship) {
  const int owner = state.ShipTable[ship].Holder;
  const std::uint64_t up_to_ship = (std::uint64_t{2} << ship) - 1;
  return std::popcount(ShipBitsOf(state, owner) & up_to_ship);
}

GunfireResult Fire(Game& g, int card, int target, int slot, int ship) {
  GameState& state = g.state;
  state.PlayCard = card;
  state.TargetPlayer = target;
  state.TargetSlot = slot;
  state.TargetShip = ship;
  FireGun(g);
  return GunfireResult::kFired;
}

GunfireResult FireAtShip(Game& g, int card, int ship) {
  return Fire(g, card, g.state.ShipTable[ship].Holder, SlotOf(g.state, ship), ship);
}

// Whether the plan starts with the squadron hunt, the focus test, the give-up or free fire.
Step GunfireEntry(Game& g) {
  const GameState& state = g.state;
  if (state.SquadronCount > 0) return Step::kSquadronHunt;
  const Player& p = state.PlayerTable[state.CurrentPlayer];
  switch (p.Temperament) {
    case 0:
      if (p.Points > state.TopScore - 15 && p.Points < 80 && state.NearTop == 1) {
        return Step::kGiveUp;
      }
      return Step::kFocus;
    case 1:
      if (state.NearTop == 1 || (p.Points > state.TopScore - 8 && p.Points < Chance(g, 100))) {
        return Step::kFreeFire;
      }
      return Step::kFocus;
    default:
      return Step::kFocus;
  }
}

// The first seat of the last ranking whose standing squadron the computer goes for, or 0.
// The chance is drawn only for a seat that passes the other tests; smoke does not count.
int SquadronToHunt(Game& g) {
  const GameState& state = g.state;
  const int p = state.CurrentPlayer;
  for (int k = 1; k <= state.PlayerCount; ++k) {
    const int s = state.RankOrder[k];
    const Player& seat = state.PlayerTable[s];
    if (s == p || seat.FleetSize < 1 || seat.Squadron < 1) continue;
    if (Chance(g, 200) < (state.TopScore - state.PlayerTable[p].Points) + 5) continue;
    return s;
  }
  return 0;
}

// The first usable card fired at seat t's squadron: one that destroys it, or a weaker one
// when the squadron sits far enough round the table after the firer; 0 when none.
int SquadronShotCard(const GameState& state, int t, const UsableCardList& cards) {
  const int n = state.PlayerCount;
  const int squadron = state.PlayerTable[t].Squadron;
  const int dist = (t + n - state.CurrentPlayer) % n;
  for (int card : cards) {
    const int d = GunfireDamage(state.CardTable[card].Code);
    if (squadron - d + 1 > dist - n + state.PlayersInBattle && squadron > d) continue;
    return card;
  }
  return 0;
}

bool HuntSquadron(Game& g, const UsableCardList& cards) {
  const int t = SquadronToHunt(g);
  if (t == 0) return false;
  g.state.TargetPlayer = t;
  g.state.TargetSlot = 0;
  const int card = SquadronShotCard(g.state, t, cards);
  if (card == 0) return false;
  Fire(g, card, t, 0, 0);
  return true;
}

// Sets FocusTarget and decides between the finishing shot and free fire.
Step Focus(Game& g) {
  GameState& state = g.state;
  if (state.TopScore + 50 > Chance(g, 150)) {
    state.FocusTarget = 1;
    return Step::kFinishingShot;
  }
  state.FocusTarget = 0;
  if (Chance(g, 20) < 3 && state.PlayerTable[state.CurrentPlayer].Temperament < 2) {
    return Step::kFreeFire;
  }
  return Step::kFinishingShot;
}

// Whether a finishing shot may go to seat o's ships at all, whatever the card.
bool FinishingSeat(const GameState& state, int o) {
  const int p = state.CurrentPlayer;
  if (o == p || state.PlayerTable[o].Smoke > 0) return false;
  // A focused passive or middle computer keeps to its preferred seat; an aggressive one never.
  return state.FocusTarget != 1 || o == state.PreferredTarget ||
         state.PlayerTable[p].Temperament >= 2;
}

// The ships a finishing shot may sink but for their Value, one bit a row.
std::uint64_t FinishingTargets(const GameState& state) {
  std::uint64_t ships = 0;
  for (int o = 1; o <= kMaxPlayers; ++o) {
    if (FinishingSeat(state, o)) ships |= ShipsToFireAt(state, o);
  }
  return ships;
}

int LowestValue(const GameState& state, std::uint64_t ships) {
  int lowest = std::numeric_limits<int>::max();
  for (; ships != 0; ships &= ships - 1)
    lowest = std::min(lowest, state.ShipTable[std::countr_zero(ships)].Value);
  return lowest;
}

// The first of `ships` in ShipOrder that damage d sinks, or 0.
int FirstSunkInShipOrder(const GameState& state, std::uint64_t ships, int d) {
  std::uint64_t sunk = 0;
  for (; ships != 0; ships &= ships - 1) {
    const int s = std::countr_zero(ships);
    if (state.ShipTable[s].Value <= d) sunk |= std::uint64_t{1} << s;
  }
  for (int k = 1; k <= kShipCount; ++k) {
    const int ship = state.ShipOrder[k];
    if (((sunk >> ship) & 1) != 0) return ship;
  }
  return 0;
}

// Cards come first, ships second: the first usable card that sinks any ship decides.
bool FinishingShot(Game& g, const UsableCardList& cards) {
  const GameState& state = g.state;
  if (cards.empty()) return false;
  const std::uint64_t targets = FinishingTargets(state);
  const int lowest = LowestValue(state, targets);
  for (int card : cards) {
    const int d = GunfireDamage(state.CardTable[card].Code);
    if (d < lowest) continue;
    FireAtShip(g, card, FirstSunkInShipOrder(state, targets, d));
    return true;
  }
  return false;
}

// A seat the random choice may settle on.
bool RandomSeatQualifies(const GameState& state, int q) {
  const Player& seat = state.PlayerTable[q];
  return q != state.CurrentPlayer && seat.FleetSize >= 1 && seat.Smoke <= 0;
}

bool AnyRandomSeat(const GameState& state) {
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (RandomSeatQualifies(state, q)) return true;
  }
  return false;
}

// The seat free fire aims at, or 0 to hand over. A random seat that does not qualify sends
// the choice back to its start, focus test included.
int FreeFireSeat(Game& g) {
  const GameState& state = g.state;
  for (;;) {
    if (state.FocusTarget == 1) return RankByPoints(g);
    if (state.TopScore + 50 > Chance(g, 150)) {
      return state.PreferredTarget > 0 ? state.PreferredTarget : 0;
    }
    // With no seat left that the random choice could take it would draw for ever.
    if (!AnyRandomSeat(state)) return 0;
    const int q = static_cast<int>(Chance(g, state.PlayerCount)) + 1;
    if (RandomSeatQualifies(state, q)) return q;
  }
}

// A random ship of the seat that may be fired at, or 0 when it has none (the draw would
// never end).
int RandomShip(Game& g, int seat) {
  const std::uint64_t ships = ShipsToFireAt(g.state, seat);
  if (ships == 0) return 0;
  for (;;) {
    const int ship = static_cast<int>(Chance(g, kShipCount)) + 1;
    if (((ships >> ship) & 1) != 0) return ship;
  }
}

// Free fire with the usable cards: the first of them at a random ship of the chosen seat.
GunfireResult FreeFireWith(Game& g, const UsableCardList& cards) {
  if (cards.empty()) return GunfireResult::kHandOver;
  const int seat = FreeFireSeat(g);
  if (seat == 0) return GunfireResult::kHandOver;
  const int ship = RandomShip(g, seat);
  if (ship == 0) return GunfireResult::kHandOver;
  return FireAtShip(g, cards.front(), ship);
}

}  // namespace

// Nothing changes the hand before a card is fired, so the usable cards are found once.
GunfireResult ComputerGunfire(Game& g) {
  GameState& state = g.state;
  const int preferred = RankTargets(g, false);
  if (preferred == 0) return GunfireResult::kHandOver;
  state.PreferredTarget = preferred;
  const UsableCardList cards = UsableCards(state);
  Step step = GunfireEntry(g);
  if (step == Step::kSquadronHunt) {
    if (HuntSquadron(g, cards)) return GunfireResult::kFired;
    step = Step::kFocus;
  }
  if (step == Step::kFocus) step = Focus(g);
  if (step == Step::kFinishingShot) {
    if (FinishingShot(g, cards)) return GunfireResult::kFired;
    step = Step::kGiveUp;
  }
  if (step == Step::kGiveUp && Chance(g, 10) < 1) return GunfireResult::kHandOver;
  return FreeFireWith(g, cards);
}

GunfireResult FreeFire(Game& g) {
  return FreeFireWith(g, UsableCards(g.state));
}
