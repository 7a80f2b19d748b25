// The save's faults on the lines beside the board, where a player who started the window from
// the desktop looks (standard error is seen by nobody there): each fault in the game's
// language with the system's reason, and the news that saving works again.
#pragma once

#include <vector>

#include "display/side_text.h"
#include "game/game_keeper.h"
#include "game/keeper_faults.h"
#include "game/language.h"

namespace display {
class Runtime;
}
struct Game;

// The lines beside a board that tell `fault` in `language`, and those that tell that saving works
// again: the window's, the page's and a room host's alike.
std::vector<display::SideLine> KeepingFailedLines(const KeeperFault& fault, Language language);
std::vector<display::SideLine> KeepingWorksAgainLines(Language language);

class SaveFaultLines : public KeeperFaultListener {
 public:
  SaveFaultLines(display::Runtime& screen, Language language)
      : screen_(screen), language_(language) {}

  void KeepingFailed(const KeeperFault& fault) override;
  void KeepingWorksAgain() override;

 private:
  display::Runtime& screen_;
  Language language_;
};

// While it lives, the faults of `keeper` are told beside the board of `g`.
class SaveFaultsBeside {
 public:
  SaveFaultsBeside(GameKeeper& keeper, Game& g);
  ~SaveFaultsBeside() { keeper_.TellFaultsTo(nullptr); }
  SaveFaultsBeside(const SaveFaultsBeside&) = delete;
  SaveFaultsBeside& operator=(const SaveFaultsBeside&) = delete;

 private:
  GameKeeper& keeper_;
  SaveFaultLines lines_;
};
