#include "effects/explosion.h"

#include "board/messages.h"
#include "board/palette.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "effects/gunfire.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

constexpr int kLabelBlanks = 6;

// 2 for the last two explosion cards (rows 107 and 108), 1 for the others.
int ExplosionStrength(int card) {
  return card >= 107 ? 2 : 1;
}

// The ship's position among its holder's afloat ships in row order.
int SlotOf(const GameState& state, int ship) {
  const int holder = state.ShipTable[ship].Holder;
  int slot = 0;
  for (int s = 1; s <= ship; ++s) {
    if (state.ShipTable[s].Holder == holder) ++slot;
  }
  return slot;
}

void Explode(Game& g, int ship) {
  GameState& state = g.state;
  const int strength = ExplosionStrength(state.PlayCard);
  Ship& target = state.ShipTable[ship];
  const int v = target.Holder;
  state.HitSlot = SlotOf(state, ship);
  const int label_col = state.HitSlot * 9 - 8;
  const int notice_row = NoticeRow(state, v);
  Card& card = state.CardTable[state.PlayCard];
  PrintAt(g, label_col, notice_row, kLabelColour, CardName(g, state.PlayCard));
  MessageWait(g);
  ++state.GrudgeTable[v][state.CurrentPlayer];
  BlanksAt(g, label_col, notice_row, kLabelBlanks);

  // No Hits mark and no damage grade: the explosion feeds on a hit already there.
  target.Value -= strength;
  card.PlayedOn = ship;
  state.PanelPlayer = v;
  if (target.Value < 1) {
    SinkShip(g, ship, state.CurrentPlayer, SinkCause::kExplosion);
    state.NoticeShip = ship;
    SunkNotice(g);
  }
  DrawFleetPanel(g);
}

}  // namespace

void InduceExplosion(Game& g, int ship) {
  if (ship != 0) Explode(g, ship);
  NoteOperation(g, Operation::kInduceExplosion);
}
