#include "computer/choices.h"

#include <bit>
#include <cstdint>

#include "computer/ranking.h"
#include "game/game.h"

namespace {

bool IsTorpedoCard(int row) {
  return row > kLastMineCard && row <= kLastSubmarineCard;
}

// Whether the opening pass passes seat s over for the card. A torpedo boat or submarine also
// passes over a seat whose last ship went down earlier in the same pass: it would find no ship
// to aim at.
bool PassedOverAtOpening(const GameState& state, int s) {
  const Player& seat = state.PlayerTable[s];
  if (s == state.CurrentPlayer) return true;
  if (IsMineCard(state.PlayCard) && seat.Mines > 0) return true;
  return IsTorpedoCard(state.PlayCard) && seat.FleetSize < 1;
}

// The weak search goes for the target's small ships; near the top of the standings a passive
// computer always uses it below 95 points, the others with a chance that falls as their points
// rise. The random number is drawn only in the last case.
bool WeakSearch(Game& g) {
  const GameState& state = g.state;
  const Player& me = state.PlayerTable[state.CurrentPlayer];
  if (state.NearTop != 1) return false;
  if (me.Temperament == 0) return me.Points < 95;
  return me.Temperament > 0 && me.Points < g.random.Random() * 100;
}

// The middle temperament judges a ship by what is left of it, the others by its Strength.
int TorpedoColumn(const Ship& ship, int temperament) {
  return temperament == 1 ? ship.Value : ship.Strength;
}

// Skipping the finishing strike is a chance for the passive and middle temperaments only; an
// aggressive computer never skips it, and draws no random number for it.
bool SkipsFinishingStrike(Game& g) {
  const Player& me = g.state.PlayerTable[g.state.CurrentPlayer];
  if (me.Temperament == 0) return me.Points < g.random.Random() * 150;
  if (me.Temperament == 1) return me.Points < g.random.Random() * 100;
  return false;
}

// The ships of the seats in play other than the computer's, one bit a row.
std::uint64_t EnemyShips(const GameState& state) {
  std::uint64_t ships = 0;
  for (int o = 1; o <= state.PlayerCount; ++o) {
    if (o != state.CurrentPlayer) ships |= ShipBitsOf(state, o);
  }
  return ships;
}

// The first enemy ship in row order that carries a hit and that the explosion sinks.
int FinishingStrike(const GameState& state, int strength) {
  for (std::uint64_t ships = EnemyShips(state); ships != 0; ships &= ships - 1) {
    const int s = std::countr_zero(ships);
    const Ship& ship = state.ShipTable[s];
    if (ship.Value <= strength && ship.Hits >= 1) return s;
  }
  return 0;
}

// The damaged enemy ship that stands last in ShipOrder.
int LastDamagedInShipOrder(const GameState& state) {
  std::uint64_t damaged = 0;
  for (std::uint64_t ships = EnemyShips(state); ships != 0; ships &= ships - 1) {
    const int s = std::countr_zero(ships);
    if (state.ShipTable[s].Hits >= 1) damaged |= std::uint64_t{1} << s;
  }
  if (damaged == 0) return 0;
  for (int i = kShipCount; i >= 1; --i) {
    if (((damaged >> state.ShipOrder[i]) & 1) != 0) return state.ShipOrder[i];
  }
  return 0;
}

}  // namespace

int OpeningTarget(Game& g) {
  GameState& state = g.state;
  // Only the order is used, so whether smoke is allowed does not matter here.
  RankTargets(g, false);
  state.TargetPlayer = 0;
  for (int k = 1; k <= state.PlayerCount; ++k) {
    const int s = state.RankOrder[k];
    if (PassedOverAtOpening(state, s)) continue;
    // An empty rank (seat 0) is not passed over for a mine: the mine then has no target.
    state.TargetPlayer = s;
    break;
  }
  return state.TargetPlayer;
}

int SquadronStrikeTarget(Game& g) {
  return RankTargets(g, false);
}

void TorpedoShipChoice(Game& g) {
  GameState& state = g.state;
  const int t = state.TargetPlayer;
  if (t < 1 || ShipInSlot(state, t, 1) == 0) {
    state.HitShip = 0;
    state.HitSlot = 0;
    state.TargetPlayer = 0;
    return;
  }
  const int temperament = state.PlayerTable[state.CurrentPlayer].Temperament;
  // Each pass relaxes both searches by one, so some ship is taken in the end: by the ninth
  // pass for any ship whose Strength and Value lie between 1 and 9.
  for (int relax = 0;; ++relax) {
    int slot = 0;
    for (std::uint64_t ships = ShipBitsOf(state, t); ships != 0; ships &= ships - 1) {
      const int s = std::countr_zero(ships);
      const Ship& ship = state.ShipTable[s];
      ++slot;
      const int column = TorpedoColumn(ship, temperament);
      const bool taken = WeakSearch(g) ? column < 2 + relax : column > 8 - relax;
      if (taken) {
        state.HitShip = s;
        state.HitSlot = slot;
        return;
      }
    }
  }
}

int ExplosionTarget(Game& g, int strength) {
  if (!SkipsFinishingStrike(g)) {
    const int ship = FinishingStrike(g.state, strength);
    if (ship != 0) return ship;
  }
  return LastDamagedInShipOrder(g.state);
}
