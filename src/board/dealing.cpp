#include "board/dealing.h"

#include <stdexcept>

#include "board/messages.h"
#include "board/panels.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

constexpr int kStartingShips = 5;

// Every pick repeats until it lands on a free row, so it needs at least one free row to end.
template <typename Table>
bool HasFreeRow(const Table& table) {
  for (std::size_t row = 1; row < table.size(); ++row) {
    if (table[row].Holder == 0) return true;
  }
  return false;
}

// A uniformly chosen free row: INT(Random x rows) + 1 until its Holder is 0.
template <typename Table>
int PickFreeRow(Game& g, const Table& table, const char* what) {
  if (!HasFreeRow(table)) throw std::logic_error(what);
  const int rows = static_cast<int>(table.size()) - 1;
  for (;;) {
    const int row = static_cast<int>(g.random.Random() * rows) + 1;
    if (row >= 1 && row <= rows && table[row].Holder == 0) return row;
  }
}

// The ship is shown in the band; after the notice pause it goes down and its strength goes
// to whoever mined these waters. It was never counted in the fleet, and ArrivingShip says so
// while it stands in the band.
void LoseShipToMines(Game& g, int s) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  state.ArrivingShip = s;
  state.PanelPlayer = p;
  DrawFleetPanel(g);
  MessageWait(g);
  SetShipHolder(state, s, 9);
  state.ArrivingShip = 0;
  DrawFleetPanel(g);
  const int layer = state.PlayerTable[p].MineLayer;
  NoteSinking(g, s, SinkCause::kMinesOnArrival);
  // Seat 0 stays all zero: mines with no recorded layer credit nobody.
  if (layer < 1 || layer > kMaxPlayers) return;
  state.PlayerTable[layer].Points += state.ShipTable[s].Strength;
  state.GrudgeTable[p][layer] += 3;
}

void DealOneShip(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  Player& player = state.PlayerTable[p];
  if (player.FleetSize >= kMaxFleet) throw std::logic_error("DealShip: the fleet is full");
  const int s = PickFreeRow(g, state.ShipTable, "DealShip: no ship left in the pool");
  SetShipHolder(state, s, p);
  Ship& ship = state.ShipTable[s];
  ship.Value = ship.Strength - player.Mines;
  NoteShipDealt(g, s);
  if (ship.Value < 1) {
    LoseShipToMines(g, s);
    return;
  }
  ++player.FleetSize;
  ++player.TypeCount[ship.Type];
}

}  // namespace

void DealShip(Game& g) {
  DealOneShip(g);
  NoteOperation(g, Operation::kDealShip);
}

void DrawCard(Game& g) {
  GameState& state = g.state;
  const int k = PickFreeRow(g, state.CardTable, "DrawCard: no card left in the deck");
  SetCardHolder(state, k, state.CurrentPlayer);
  --state.DeckCount;
  state.DrawnCard = k;
  NoteOperation(g, Operation::kDrawCard);
}

void DealRound(Game& g) {
  GameState& state = g.state;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    state.CurrentPlayer = p;
    for (int i = 0; i < kStartingShips; ++i) {
      DealShip(g);
      DrawCard(g);
    }
  }
  for (int s = 1; s <= kShipCount; ++s)
    state.ShipTable[s].Value = state.ShipTable[s].Strength;
}
