// The page's save: the game kept in the page's local storage at every turn start, as the
// window keeps it in a file, so that ?resume brings it back after the tab was closed.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "saves/save_file.h"

namespace web {

// The saved game's text in the page's storage; nothing when there is none or the page has no
// storage.
std::optional<std::string> StoredGame();
// Moves the saved game to the backup beside it in the page's storage, over an earlier backup,
// so that a new game does not write over it; false when the storage refused.
bool KeepStoredGameAsBackup();
// The backup's key in the page's storage.
inline constexpr const char* kBackupKey = "zarubatosu.game.backup";

class PageSave : public GameKeeper {
 public:
  // `err` hears of the first save that fails, once; a listener, when one is set, as
  // KeeperFaultTeller tells it.
  explicit PageSave(std::ostream& err) : err_(err) {}

  void NextSetupSeed(std::optional<std::int64_t> next_setup_seed) override {
    next_setup_seed_ = next_setup_seed;
  }
  void AtTurnStart(const Game& g) override;
  void AtGameEnd() override;
  void TellFaultsTo(KeeperFaultListener* listener) override { faults_.SetListener(listener); }

 private:
  std::ostream& err_;
  std::optional<std::int64_t> next_setup_seed_;
  bool reported_ = false;
  KeeperFaultTeller faults_;
};

}  // namespace web
