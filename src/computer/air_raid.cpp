/*
 * Walks the carrier rows in order, and for each carrier CurrentPlayer holds takes a seat from a
 * fresh ranking, picks that seat's strongest ship and rolls one strike at it. The pick passes
 * between the steps as a row and a slot, with row 0 for no ship. A strike sets AirAttackDone,
 * which later tells a raid that ran out of seats from one that never struck.
 */
#include "computer/air_raid.h"

#include <bit>
#include <cstdint>

#include "board/messages.h"
#include "board/palette.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "computer/ranking.h"
#include "display/display_runtime.h"
#include "effects/gunfire.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

struct RaidTarget {
  int ship = 0;
  int slot = 0;
};

// The strongest ship of seat t by Value, 3 at the least; of equal Values the lower row.
// Carriers are not protected against a raid.
RaidTarget StrongestShip(const GameState& state, int t) {
  for (int v = 9; v >= 3; --v) {
    int slot = 0;
    for (std::uint64_t ships = ShipBitsOf(state, t); ships != 0; ships &= ships - 1) {
      const int s = std::countr_zero(ships);
      // Counted before the Value test, so weaker ships keep their place: Values 5, 9, 7 give slot
      // 2 at v = 9.
      ++slot;
      if (state.ShipTable[s].Value >= v) return {s, slot};
    }
  }
  return {};
}

// Carrier c strikes the ship; a hit sinks it outright.
void Strike(Game& g, int c, int t, const RaidTarget& target) {
  GameState& state = g.state;
  const int p = state.CurrentPlayer;
  const bool kamikaze = c >= kFirstJapaneseCarrier;
  const int air_kind = kamikaze ? 2 : 1;
  // Keeps a 3 that an earlier kamikaze's hit may have set; only lower rests become 2.
  if (kamikaze && state.CarrierRest[p] < 3) state.CarrierRest[p] = 2;
  ++state.GrudgeTable[t][p];
  state.AirAttackDone = 1;
  // Slots stand nine columns apart: slot 1 gives column 3, slot 2 column 12.
  const int col = target.slot * 9 - 6;
  PrintAt(g, col, NoticeRow(state, t), kLabelColour,
          Text(g, kamikaze ? TextId::kKamikaze : TextId::kAirRaid));
  MessageWait(g);
  // air_kind is also the number of sixths that hit.
  const bool hit = g.random.Random() * 6 < air_kind;
  NoteAttack(g, kamikaze ? Attack::kKamikaze : Attack::kAirRaid, hit);
  if (hit) {
    g.screen.MoveTextCursor(col, MarkRow(state, t));
    state.NoticeShip = target.ship;
    HitNotice(g);
    SinkShip(g, target.ship, p, kamikaze ? SinkCause::kKamikaze : SinkCause::kAirRaid);
    state.PanelPlayer = t;
    DrawFleetPanel(g);
    if (kamikaze && g.random.Random() * 10 < 5) state.CarrierRest[p] = 3;
  }
  BlanksAt(g, col, NoticeRow(state, t), 6);
}

AirRaidResult FlyAirRaid(Game& g) {
  GameState& state = g.state;
  for (int c = kFirstCarrier; c <= kLastCarrier; ++c) {
    if (state.ShipTable[c].Holder != state.CurrentPlayer) continue;
    // Ranked again for each carrier, since the strike before may have sunk a ship.
    const int t = RankTargets(g, false);
    if (t == 0) return state.AirAttackDone == 1 ? AirRaidResult::kFlown : AirRaidResult::kDrawOn;
    const RaidTarget target = StrongestShip(state, t);
    // With no ship of Value 3 or more this carrier does not strike, and the next one ranks anew.
    if (target.ship == 0) continue;
    state.TargetPlayer = t;
    state.TargetSlot = target.slot;
    Strike(g, c, t, target);
  }
  return AirRaidResult::kFlown;
}

}  // namespace

AirRaidResult ComputerAirRaid(Game& g) {
  const AirRaidResult result = FlyAirRaid(g);
  NoteOperation(g, Operation::kAirRaid);
  return result;
}
