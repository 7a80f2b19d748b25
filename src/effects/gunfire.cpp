#include "effects/gunfire.h"

#include <string_view>

#include "board/messages.h"
#include "board/palette.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

constexpr int kShipNameColour = 6;
constexpr int kSquadronColour = 5;

// A shot at the torpedo squadron of seat t: no grudge, no wait, no band redraw.
void HitSquadron(Game& g, int t, int d) {
  GameState& state = g.state;
  Player& target = state.PlayerTable[t];
  target.Squadron -= d;
  if (target.Squadron < 1) {
    target.Squadron = 0;
    --state.SquadronCount;
    BlanksAt(g, kSquadronColumn, NameRow(state, t), 2);
    BlanksAt(g, kSquadronColumn, ValueRow(state, t), 3);
    return;
  }
  PrintNumberAt(g, kSquadronColumn, ValueRow(state, t), kSquadronColour, target.Squadron);
}

// Carriers cannot be fired at while their owner still has a gun ship afloat.
bool IsProtectedCarrier(const GameState& state, int t, int ship) {
  return IsCarrierShip(ship) && GunShips(state, t) > 0;
}

// With four players the digit goes one row below the label, where the band redraw removes it;
// with more players it shares the notice row and the label's erasure takes it.
void PrintDamageDigit(Game& g, int t, int s, int d) {
  const GameState& state = g.state;
  if (state.PlayerCount == 4) {
    g.screen.MoveTextCursor(s * 9 - 6, MarkRow(state, t));
  } else {
    g.screen.MoveTextCursor(s * 9 - 3, NoticeRow(state, t));
  }
  g.screen.SetTextColour(kLabelColour);
  g.screen.PrintNumber(d);
}

void ReportDamage(Game& g, int ship) {
  for (int row : {14, 16, 17, 18})
    BlanksAt(g, 65, row, 15);
  PrintAt(g, 69, 14, kShipNameColour, ShipName(g, ship));
  PrintAt(g, 65, 16, kLabelColour, Text(g, DamageGrade(g.state.ShipTable[ship].Value)));
}

void FireAtTarget(Game& g) {
  GameState& state = g.state;
  const int t = state.TargetPlayer;
  const int s = state.TargetSlot;
  const int ship = state.TargetShip;
  const int attacker = state.CurrentPlayer;
  Card& card = state.CardTable[state.PlayCard];
  const int d = GunfireDamage(card.Code);
  if (s == 0) {
    HitSquadron(g, t, d);
    return;
  }
  if (IsProtectedCarrier(state, t, ship)) return;

  PrintDamageDigit(g, t, s, d);
  const int label_col = s * 9 - 8;
  const int notice_row = NoticeRow(state, t);
  PrintAt(g, label_col, notice_row, kLabelColour, CardName(g, state.PlayCard));
  MessageWait(g);
  ++state.GrudgeTable[t][attacker];
  BlanksAt(g, label_col, notice_row, 7);

  Ship& target = state.ShipTable[ship];
  ++target.Hits;
  target.Value -= d;
  card.PlayedOn = ship;
  if (target.Value < 1) {
    SinkShip(g, ship, attacker, SinkCause::kGunfire);
    state.NoticeShip = ship;
    SunkNotice(g);
  } else {
    ReportDamage(g, ship);
  }
  MessageWait(g);
  state.PanelPlayer = t;
  DrawFleetPanel(g);
}

}  // namespace

TextId DamageGrade(int value) {
  if (value >= 5) return TextId::kLightDamage;
  if (value >= 3) return TextId::kMediumDamage;
  return TextId::kHeavyDamage;
}

void FireGun(Game& g) {
  FireAtTarget(g);
  NoteOperation(g, Operation::kFireGun);
}

void SinkShip(Game& g, int ship, int attacker, SinkCause cause) {
  GameState& state = g.state;
  const Ship& sunk = state.ShipTable[ship];
  const int owner = sunk.Holder;
  // Only a ship afloat can sink; anything else would count a loss against seat 0 or beyond
  // the last seat.
  if (owner < 1 || owner > kMaxPlayers) return;
  NoteSinking(g, ship, cause);
  state.PlayerTable[attacker].Points += sunk.Strength;
  Player& victim = state.PlayerTable[owner];
  --victim.FleetSize;
  --victim.TypeCount[sunk.Type];
  state.GrudgeTable[owner][attacker] += 3;
  SetShipHolder(state, ship, kSunkOrUsed);
}
