#include "effects/fleet_cards.h"

#include "board/dealing.h"
#include "board/messages.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

constexpr int kMarkerColour = 3;
constexpr int kMineMarkerColumn = 55;
constexpr int kMineTotalColumn = 60;
constexpr int kMineMarkerCells = 6;
constexpr int kSquadronMarkerColour = 2;
constexpr int kSquadronStrengthColour = 5;
constexpr int kSquadronStrength = 4;

void RedrawFleet(Game& g, int p) {
  g.state.PanelPlayer = p;
  DrawFleetPanel(g);
}

// The card's name with the seat's total written over its last character: "機雷-" and the
// total.
void DrawMineMarker(Game& g, int t, int card) {
  const GameState& state = g.state;
  const int row = HandRow(state, t);
  PrintAt(g, kMineMarkerColumn, row, kMarkerColour, CardName(g, card));
  g.screen.MoveTextCursor(kMineTotalColumn, row);
  g.screen.PrintFormatted("#", {state.PlayerTable[t].Mines});
}

// "DD" and the squadron's strength left beside the seat's fleet band.
void DrawSquadronMarker(Game& g, int p) {
  const GameState& state = g.state;
  PrintAt(g, kSquadronColumn, NameRow(state, p), kSquadronMarkerColour, "DD");
  PrintNumberAt(g, kSquadronColumn, ValueRow(state, p), kSquadronStrengthColour,
                state.PlayerTable[p].Squadron);
}

// A ship sinking on the mines just laid. The band is redrawn before the bookkeeping: this is
// the mines' own order of the sinking steps.
void SinkOnMines(Game& g, int t, int ship) {
  GameState& state = g.state;
  NoteSinking(g, ship, SinkCause::kMinesLaid);
  SetShipHolder(state, ship, kSunkOrUsed);
  const Ship& sunk = state.ShipTable[ship];
  RedrawFleet(g, t);
  const int layer = state.CurrentPlayer;
  state.PlayerTable[layer].Points += sunk.Strength;
  state.GrudgeTable[t][layer] += 3;
  Player& victim = state.PlayerTable[t];
  --victim.FleetSize;
  --victim.TypeCount[sunk.Type];
  state.NoticeShip = ship;
  SunkNotice(g);
}

void MineTarget(Game& g, int t) {
  GameState& state = g.state;
  const int layer = state.CurrentPlayer;
  Card& card = state.CardTable[state.PlayCard];
  const int m = CardStrength(card.Code);
  Player& victim = state.PlayerTable[t];
  victim.Mines += m;
  state.GrudgeTable[t][layer] += m;
  victim.MineLayer = layer;
  card.PlayedOn = t;  // a record of where the mine went; nothing reads it
  DrawMineMarker(g, t, state.PlayCard);
  for (int s = 1; s <= kShipCount; ++s) {
    Ship& ship = state.ShipTable[s];
    if (ship.Holder != t) continue;
    ship.Value -= m;
    if (ship.Value < 1) SinkOnMines(g, t, s);
  }
  RedrawFleet(g, t);
}

void ReinforceFleet(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  if (state.PlayerTable[p].FleetSize >= kMaxFleet) {
    ++state.PlayerTable[p].Reinforcements;  // dealt at a later turn start with room
    return;
  }
  DealShip(g);
  RedrawFleet(g, p);
}

}  // namespace

void LayMines(Game& g) {
  if (g.state.TargetPlayer >= 1) MineTarget(g, g.state.TargetPlayer);
  NoteOperation(g, Operation::kLayMines);
}

// Every ship of the seat lost exactly Mines to mines (those afloat at each laying lost each
// one, those dealt later started short by the total so far), so this gives back exactly that.
void SweepMines(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  Player& player = state.PlayerTable[p];
  BlanksAt(g, kMineMarkerColumn, HandRow(state, p), kMineMarkerCells);
  for (int s = 1; s <= kShipCount; ++s) {
    if (state.ShipTable[s].Holder == p) state.ShipTable[s].Value += player.Mines;
  }
  player.Mines = 0;
  player.MineLayer = 0;
  RedrawFleet(g, p);
  NoteOperation(g, Operation::kSweepMines);
}

void LaySmoke(Game& g) {
  const int p = g.state.CurrentPlayer;
  g.state.PlayerTable[p].Smoke = 1;
  RedrawFleet(g, p);
  NoteOperation(g, Operation::kLaySmoke);
}

void LaunchSquadron(Game& g) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  // Set, not added: a seat's own squadron has always struck or gone before it plays again.
  state.PlayerTable[p].Squadron = kSquadronStrength;
  ++state.SquadronCount;
  DrawSquadronMarker(g, p);
  NoteOperation(g, Operation::kLaunchSquadron);
}

void DrawFleetMarkers(Game& g, int p) {
  const Player& player = g.state.PlayerTable[p];
  // Every mine card's name ends in the character the total is written over.
  if (player.Mines > 0) DrawMineMarker(g, p, kFirstMineCard);
  if (player.Squadron > 0) DrawSquadronMarker(g, p);
}

void Reinforce(Game& g) {
  ReinforceFleet(g);
  NoteOperation(g, Operation::kReinforce);
}
