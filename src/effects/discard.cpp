#include "effects/discard.h"

#include "board/buttons.h"
#include "board/messages.h"
#include "board/palette.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"
#include "game/observer.h"

namespace {

// The card choice's "捨て札する" button becomes "戻る": its face is filled again and relabelled,
// its outline stays as the card choice drew it.
void DrawBackOnDiscardButton(Game& g) {
  g.screen.DrawBox(527, 401, 629, 429, kButtonFace, true);
  g.screen.DrawGraphicText(Text(g, TextId::kBackButton), 562, 406, 1, 1, kButtonLabel);
}

// The list is drawn over the card choice's own without clearing it, every card alike: a
// gunfire card the person could not fire may still be thrown away.
void ShowDiscardChoice(Game& g) {
  BlanksAt(g, 65, 14, 15);
  DrawHandButtons(g, false);
  DrawBackOnDiscardButton(g);
  PrintAt(g, 66, 12, kPromptColour, Text(g, TextId::kCardToDiscard));
}

bool OnDiscardBackButton(int x, int y) {
  return 399 < y && y < 431 && 525 < x && x < 631;
}

// The hand slot a click picks, or 0 for "戻る".
int PickDiscardSlot(Game& g) {
  const GameState& state = g.state;
  for (;;) {
    ClickWait(g, AreasThen({BackArea(526, 400, 630, 430)}, HandButtonAreas(g, false)));
    if (OnDiscardBackButton(state.ClickX, state.ClickY)) return 0;
    const int k = HandButtonAt(g, state.ClickX, state.ClickY);
    if (k != 0) return k;
  }
}

DiscardResult ChooseDiscard(Game& g) {
  GameState& state = g.state;
  ShowDiscardChoice(g);
  const int k = PickDiscardSlot(g);
  if (k == 0) return DiscardResult::kBack;
  state.CardSlot = k;
  BlanksAt(g, 65, 12, 15);
  RemoveButton(g, 526, 243, 630, 430);
  state.PlayCard = CardInSlot(state, state.CurrentPlayer, k);
  return DiscardResult::kDiscarded;
}

}  // namespace

DiscardResult DiscardDialog(Game& g) {
  const DiscardResult result = ChooseDiscard(g);
  NoteOperation(g, Operation::kDiscard);
  return result;
}
