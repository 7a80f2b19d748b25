#include "computer/gunfire_plan.h"

#include <vector>

#include "computer/ranking.h"
#include "effects/gunfire.h"
#include "game/game.h"

namespace {

constexpr int kGunfireCards = 72;
constexpr int kSunk = 9;

// Where the plan goes on after the entry test, in the order the steps follow each other.
enum class Step { kSquadronHunt, kFocus, kFinishingShot, kGiveUp, kFreeFire };

// One fresh draw, scaled: each call is one draw of the game's random source.
double Chance(Game& g, int scale) {
  return g.random.Random() * scale;
}

// The gunfire cards CurrentPlayer holds and can fire (an afloat ship of the card's gun type),
// in GunfireOrder.
std::vector<int> UsableCards(const GameState& state) {
  const int p = state.CurrentPlayer;
  const Player& player = state.PlayerTable[p];
  std::vector<int> cards;
  for (int k = 1; k <= kGunfireCards; ++k) {
    const int card = state.GunfireOrder[k];
    const Card& row = state.CardTable[card];
    if (row.Holder == p && player.TypeCount[GunTypeNeeded(row.Code)] >= 1) cards.push_back(card);
  }
  return cards;
}

// A carrier cannot be fired at while its owner still has a gun ship afloat.
bool IsProtectedCarrier(const GameState& state, int ship) {
  return IsCarrierShip(ship) && GunShips(state, state.ShipTable[ship].Holder) > 0;
}

// The ship's position among its owner's afloat ships in row order.
int SlotOf(const GameState& state, int ship) {
  const int owner = state.ShipTable[ship].Holder;
  int slot = 0;
  for (int s = 1; s <= ship; ++s) {
    if (state.ShipTable[s].Holder == owner) ++slot;
  }
  return slot;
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
int SquadronShotCard(const GameState& state, int t, const std::vector<int>& cards) {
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

bool HuntSquadron(Game& g) {
  const int t = SquadronToHunt(g);
  if (t == 0) return false;
  g.state.TargetPlayer = t;
  g.state.TargetSlot = 0;
  const int card = SquadronShotCard(g.state, t, UsableCards(g.state));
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

// Whether the card of damage d may finish off this ship.
bool FinishingTarget(const GameState& state, int ship, int d) {
  const int p = state.CurrentPlayer;
  const Ship& target = state.ShipTable[ship];
  const int o = target.Holder;
  if (o == p || o == 0 || o == kSunk) return false;
  if (IsProtectedCarrier(state, ship) || target.Value > d) return false;
  if (state.PlayerTable[o].Smoke > 0) return false;
  // A focused passive or middle computer keeps to its preferred seat; an aggressive one never.
  return state.FocusTarget != 1 || o == state.PreferredTarget ||
         state.PlayerTable[p].Temperament >= 2;
}

// Cards come first, ships second: the first usable card that sinks any ship decides.
bool FinishingShot(Game& g) {
  const GameState& state = g.state;
  for (int card : UsableCards(state)) {
    const int d = GunfireDamage(state.CardTable[card].Code);
    for (int k = 1; k <= kShipCount; ++k) {
      const int ship = state.ShipOrder[k];
      if (!FinishingTarget(state, ship, d)) continue;
      FireAtShip(g, card, ship);
      return true;
    }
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

bool HasShipToFireAt(const GameState& state, int seat) {
  for (int s = 1; s <= kShipCount; ++s) {
    if (state.ShipTable[s].Holder == seat && !IsProtectedCarrier(state, s)) return true;
  }
  return false;
}

// A random ship of the seat that may be fired at, or 0 when it has none (the draw would
// never end).
int RandomShip(Game& g, int seat) {
  const GameState& state = g.state;
  if (!HasShipToFireAt(state, seat)) return 0;
  for (;;) {
    const int ship = static_cast<int>(Chance(g, kShipCount)) + 1;
    if (state.ShipTable[ship].Holder == seat && !IsProtectedCarrier(state, ship)) return ship;
  }
}

}  // namespace

GunfireResult ComputerGunfire(Game& g) {
  GameState& state = g.state;
  const int preferred = RankTargets(g, false);
  if (preferred == 0) return GunfireResult::kHandOver;
  state.PreferredTarget = preferred;
  Step step = GunfireEntry(g);
  if (step == Step::kSquadronHunt) {
    if (HuntSquadron(g)) return GunfireResult::kFired;
    step = Step::kFocus;
  }
  if (step == Step::kFocus) step = Focus(g);
  if (step == Step::kFinishingShot) {
    if (FinishingShot(g)) return GunfireResult::kFired;
    step = Step::kGiveUp;
  }
  if (step == Step::kGiveUp && Chance(g, 10) < 1) return GunfireResult::kHandOver;
  return FreeFire(g);
}

GunfireResult FreeFire(Game& g) {
  const std::vector<int> cards = UsableCards(g.state);
  if (cards.empty()) return GunfireResult::kHandOver;
  const int seat = FreeFireSeat(g);
  if (seat == 0) return GunfireResult::kHandOver;
  const int ship = RandomShip(g, seat);
  if (ship == 0) return GunfireResult::kHandOver;
  return FireAtShip(g, cards.front(), ship);
}
