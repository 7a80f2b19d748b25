// The F1 and F2 dialogs of a battle: F1 changes a seat between person and computer or switches
// the open display, F2 the notice time. Installed at start-up, enabled only while a battle is
// played; each polls the keyboard itself and returns only after a key.
#pragma once

struct Game;

void ChangePlayerKey(Game& g);
// What F1 does to `seat`: switches it between person and computer (its Control) and draws its
// label again. A server room switches a seat so when it gives it to a stand-in and back.
void SwitchControl(Game& g, int seat);
void MessageTimeKey(Game& g);
