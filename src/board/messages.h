// The input model every prompt shares (click handler, click wait, click-or-key wait), the
// pause after a notice and the hit and sunk notices.
#pragma once

#include <vector>

#include "display/key_focus.h"

struct Game;

// Installs the click handler: disarm, store the position in ClickX/ClickY, set ClickFlag.
void InstallClickHandler(Game& g);
// Clears ClickFlag, arms the click and waits until the handler has run. `offered` are the
// areas the prompt takes a click on, in the order it tests them, for the keyboard's focus.
void ClickWait(Game& g, std::vector<display::ClickArea> offered);
// "左 Click" at (68, 23), then waits for a click or a typed key (KeyText); blanks the prompt.
void ClickOrKeyWait(Game& g);
// Pauses after a notice as MessageTime says: none, 2 x 2^MessageTime hundredths, or a click
// or key.
void MessageWait(Game& g);
// "命中!!" at the cursor in red, a pause, then the sunk notice.
void HitNotice(Game& g);
// The sunk notice of NoticeShip in the status column, a pause, then its removal.
void SunkNotice(Game& g);
