// A person's prompt left while it is under way: a server room has given its seat to the
// computer (its person away past the grace), and the computer decides the rest of the decision
// from the state as it stands, where the rules would have the person finish it.
#pragma once

struct Game;

// Thrown from the wait of such a prompt; caught where the computer can take the decision up.
struct PromptLeft {};

// Every fleet band, hand line, label and points, in seat order; CurrentPlayer and PanelPlayer
// are left at the last seat.
void DrawBoard(Game& g);
// The battle's board drawn afresh from the state: every band, the fleet markers and the title,
// with CurrentPlayer and PanelPlayer kept. A prompt left leaves nothing of itself behind so.
void RedrawBattleBoard(Game& g);
