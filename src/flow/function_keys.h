// The F1 and F2 dialogs of a battle: F1 changes a seat between person and computer or switches
// the open display, F2 the notice time. Installed at start-up, enabled only while a battle is
// played; each polls the keyboard itself and returns only after a key.
#pragma once

struct Game;

// Who oversees F1 where several people share a game (a server room); mostly nobody. It may keep
// the hands of a closed game from being opened, and hears of each switch F1 makes.
class FunctionKeyWarden {
 public:
  virtual ~FunctionKeyWarden() = default;
  // Asked when F1's "9" would open the hands: false keeps them as they are.
  virtual bool MayOpenHands(const Game& g) = 0;
  virtual void OpenModeSwitched(const Game& g) = 0;
  virtual void ControlSwitched(const Game& g, int seat) = 0;
};

void ChangePlayerKey(Game& g);
// What F1 does to `seat`: switches it between person and computer (its Control) and draws its
// label again. A server room switches a seat so when it gives it to a stand-in and back.
void SwitchControl(Game& g, int seat);
void MessageTimeKey(Game& g);
