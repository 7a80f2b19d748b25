#include "board/messages.h"

#include <utility>

#include "board/texts.h"

#include "display/display_runtime.h"
#include "game/game.h"
#include "game/observer.h"

void InstallClickHandler(Game& g) {
  g.screen.SetClickHandler([&g] {
    g.screen.DisarmClick();
    const display::BoardPoint position = g.screen.LastClickPosition();
    g.state.ClickX = position.x;
    g.state.ClickY = position.y;
    g.state.ClickFlag = 1;
  });
}

void ClickWait(Game& g, std::vector<display::ClickArea> offered) {
  NoteOperation(g, Operation::kWait);
  g.state.ClickFlag = 0;
  g.screen.OfferAreas(std::move(offered));
  g.screen.ArmClick();
  while (g.state.ClickFlag == 0)
    g.screen.WaitForInput(display::WaitKind::kClick);
  g.screen.WithdrawAreas();
}

void ClickOrKeyWait(Game& g) {
  g.screen.MoveTextCursor(68, 23);
  g.screen.SetTextColour(3);
  g.screen.PrintText(Text(g, TextId::kLeftClick));
  g.state.ClickFlag = 0;
  g.screen.ArmClick();
  // A key ends the wait with the click still armed; the next wait arms it again anyway. A key
  // that types no character ends it too, leaving KeyText empty; one pressed earlier ends it
  // at once, before the wait could block.
  g.state.KeyText.clear();
  while (!g.screen.TakeNonCharacterKey()) {
    g.state.KeyText = g.screen.PollKey(display::WaitKind::kClickOrKey);
    if (g.state.ClickFlag != 0 || !g.state.KeyText.empty()) break;
  }
  g.screen.MoveTextCursor(66, 23);
  g.screen.Blanks(12);
}

void MessageWait(Game& g) {
  NoteOperation(g, Operation::kWait);
  const int time = g.state.MessageTime;
  if (time <= 0) return;
  if (time >= 9) {
    ClickOrKeyWait(g);
    return;
  }
  // 1 to 8: 2 x 2^MessageTime hundredths, 0.04 s up to 5.12 s.
  g.screen.Pause(2 << time);
}

void HitNotice(Game& g) {
  g.screen.SetTextColour(2);
  g.screen.PrintText(Text(g, TextId::kHit));
  MessageWait(g);
  SunkNotice(g);
}

void SunkNotice(Game& g) {
  display::Runtime& screen = g.screen;
  screen.MoveTextCursor(65, 14);
  screen.Blanks(15);
  screen.MoveTextCursor(67, 17);
  screen.Blanks(12);
  screen.MoveTextCursor(67, 18);
  screen.Blanks(12);
  screen.SetTextColour(6);
  screen.MoveTextCursor(69, 14);
  screen.PrintText(ShipName(g, g.state.NoticeShip));
  screen.SetTextColour(2);
  screen.MoveTextCursor(65, 16);
  screen.PrintText(Text(g, TextId::kSunk));
  MessageWait(g);
  screen.MoveTextCursor(67, 14);
  screen.Blanks(13);
  screen.MoveTextCursor(67, 16);
  screen.Blanks(10);
}
