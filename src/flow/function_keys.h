// The F1 and F2 dialogs of a battle: F1 changes a seat between person and computer or switches
// the open display, F2 the notice time. Installed at start-up, enabled only while a battle is
// played; each polls the keyboard itself and returns only after a key.
#pragma once

struct Game;

void ChangePlayerKey(Game& g);
void MessageTimeKey(Game& g);
