#include "effects/torpedo.h"

#include <algorithm>

#include "board/messages.h"
#include "board/palette.h"
#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "effects/gunfire.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

// With seven or eight players the notice row is the name row, whose column 63 holds the torpedo
// squadron marker: a label's blanks stop short of it, so a standing squadron keeps its "DD".

// Everything that sets a torpedo boat apart from a submarine; the attack is otherwise one.
struct TorpedoCard {
  int label_back;           // the label starts at column HitSlot x 9 - label_back
  int label_blanks;         // blanks that erase the label
  bool erased_after_wait;   // with five or more players the label goes right after the wait
  bool grudge_before_wait;  // the grudge rises before the wait, else after it
  int hit_sixths;           // the attack hits when r x 6 < hit_sixths
  Attack attack;
  SinkCause cause;
  Operation operation;
};

// clang-format off
constexpr TorpedoCard kTorpedoBoat{8, 9, true, true, 1, Attack::kTorpedoBoat,
                                   SinkCause::kTorpedoBoat, Operation::kTorpedoBoatAttack};
constexpr TorpedoCard kSubmarine{6, 6, false, false, 2, Attack::kSubmarine,
                                 SinkCause::kSubmarine, Operation::kSubmarineAttack};
// clang-format on

void RaiseGrudge(GameState& state, int t) {
  ++state.GrudgeTable[t][state.CurrentPlayer];
}

void EraseLabel(Game& g, int label_col, int notice_row, const TorpedoCard& card) {
  BlanksAt(g, label_col, notice_row, std::min(card.label_blanks, kSquadronColumn - label_col));
}

void TorpedoAttack(Game& g, const TorpedoCard& card) {
  GameState& state = g.state;
  const int t = state.TargetPlayer;
  if (t < 1) return;
  const int label_col = state.HitSlot * 9 - card.label_back;
  const int notice_row = NoticeRow(state, t);
  PrintAt(g, label_col, notice_row, kLabelColour, CardName(g, state.PlayCard));
  if (card.grudge_before_wait) RaiseGrudge(state, t);
  MessageWait(g);
  if (!card.grudge_before_wait) RaiseGrudge(state, t);
  if (card.erased_after_wait && state.PlayerCount > 4) EraseLabel(g, label_col, notice_row, card);
  // A hit sinks the ship outright, whatever its Value.
  const bool hit = g.random.Random() * 6 < card.hit_sixths;
  NoteAttack(g, card.attack, hit);
  if (hit) {
    g.screen.MoveTextCursor(state.HitSlot * 9 - 6, MarkRow(state, t));
    state.NoticeShip = state.HitShip;
    HitNotice(g);
    SinkShip(g, state.HitShip, state.CurrentPlayer, card.cause);
  }
  state.PanelPlayer = t;
  DrawFleetPanel(g);
  EraseLabel(g, label_col, notice_row, card);
}

}  // namespace

void TorpedoBoatAttack(Game& g) {
  TorpedoAttack(g, kTorpedoBoat);
  NoteOperation(g, kTorpedoBoat.operation);
}

void SubmarineAttack(Game& g) {
  TorpedoAttack(g, kSubmarine);
  NoteOperation(g, kSubmarine.operation);
}
