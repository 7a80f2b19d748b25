#include "flow/function_keys.h"

#include <string>

#include "board/panels.h"
#include "board/text.h"
#include "board/texts.h"
#include "display/display_runtime.h"
#include "game/game.h"

namespace {

constexpr int kPromptColour = 7;
// The graphics under the dialog's cells (65-79, 13-14).
constexpr int kDialogLeft = 520, kDialogTop = 234, kDialogRight = 639, kDialogBottom = 269;

// The dialog's rows stand on the status column's graphics, the first hand button among them,
// where its words could not be read: what stands there is kept aside and blanked while the
// dialog is up, and put back as it was when it leaves. Nothing else draws meanwhile, since
// the game waits for the dialog's key.
display::Runtime::GraphicsPatch BlankDialogBackdrop(Game& g) {
  display::Runtime::GraphicsPatch kept =
      g.screen.SaveGraphics(kDialogLeft, kDialogTop, kDialogRight, kDialogBottom);
  g.screen.DrawBox(kDialogLeft, kDialogTop, kDialogRight, kDialogBottom, 0, true);
  return kept;
}

// Polls the keyboard into `key` until a character is typed; a character that is not a digit
// counts as 0.
int ReadDigitKey(Game& g, std::string& key) {
  key.clear();
  while (key.empty())
    key = g.screen.PollKey();
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
}

void BlankDialogRows(Game& g) {
  BlanksAt(g, 65, 13, 15);
  BlanksAt(g, 65, 14, 15);
}

void SwitchOpenMode(GameState& state) {
  state.OpenMode = state.OpenMode == 1 ? 0 : 1;
}

// F1's "9": what the warden lets through of the open-mode switch.
void SwitchOpenModeKey(Game& g) {
  FunctionKeyWarden* warden = g.function_key_warden;
  if (warden != nullptr && g.state.OpenMode != 1 && !warden->MayOpenHands(g)) return;
  SwitchOpenMode(g.state);
  if (warden != nullptr) warden->OpenModeSwitched(g);
}

void SwitchControlKey(Game& g, int seat) {
  SwitchControl(g, seat);
  if (g.function_key_warden != nullptr) g.function_key_warden->ControlSwitched(g, seat);
}

}  // namespace

void SwitchControl(Game& g, int seat) {
  Player& player = g.state.PlayerTable[seat];
  player.Control = 1 - player.Control;
  DrawPlayerLabel(g, seat);
}

void ChangePlayerKey(Game& g) {
  const display::Runtime::GraphicsPatch backdrop = BlankDialogBackdrop(g);
  for (;;) {
    BlanksAt(g, 65, 13, 15);
    PrintAt(g, 67, 13, kPromptColour, Text(g, TextId::kChangeWhom));
    BlanksAt(g, 65, 14, 15);
    PrintAt(g, 66, 14, kPromptColour, Text(g, TextId::kHitSeatKeyFrom));
    g.screen.PrintNumber(g.state.PlayerCount);
    g.screen.PrintText(Text(g, TextId::kKey));
    std::string key;
    const int n = ReadDigitKey(g, key);
    if (n == 9) {
      SwitchOpenModeKey(g);
    } else if (n >= 1 && n <= g.state.PlayerCount) {
      SwitchControlKey(g, n);
    } else if (n != 0) {
      continue;  // a seat above PlayerCount asks again
    }
    break;
  }
  BlankDialogRows(g);
  g.screen.RestoreGraphics(backdrop);
}

void MessageTimeKey(Game& g) {
  const display::Runtime::GraphicsPatch backdrop = BlankDialogBackdrop(g);
  BlankDialogRows(g);
  PrintAt(g, 67, 13, kPromptColour, Text(g, TextId::kMessageTime));
  PrintAt(g, 66, 14, kPromptColour, Text(g, TextId::kHitDigitKey));
  // The key read stays in KeyText, as the click-or-key wait leaves its key there.
  g.state.MessageTime = ReadDigitKey(g, g.state.KeyText);
  BlankDialogRows(g);
  g.screen.RestoreGraphics(backdrop);
}
