// Keeping a game across runs in a file: the keeper that writes the game at every turn start to
// one file, atomically, and removes the file once the game is over.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "game/game_keeper.h"
#include "saves/saved_game.h"

struct Game;

// The default save of the window: $XDG_STATE_HOME/zarubatosu/game.json, or
// ~/.local/state/zarubatosu/game.json when XDG_STATE_HOME is unset, empty or relative; "" when
// HOME is unset as well.
std::string DefaultSavePath();

// Writes `text` to `path` through a temporary file in the same folder and a rename, creating
// the folder when it is missing; false with `error` (one line) when any step failed, leaving
// an earlier file at `path` as it was.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

// The game saved at `path`. `missing` is set (and false returned with `error`) when there is no
// file there; any other fault of reading or of the file's content gives `error` alone.
bool ReadSavedGame(const std::string& path, SavedGame& saved, bool& missing, std::string& error);

class SaveFile : public GameKeeper {
 public:
  // `err` hears of the first write that fails, once.
  SaveFile(std::string path, std::ostream& err) : path_(std::move(path)), err_(err) {}

  void NextSetupSeed(std::optional<std::int64_t> next_setup_seed) override {
    next_setup_seed_ = next_setup_seed;
  }
  void AtTurnStart(const Game& g) override;
  void AtGameEnd() override;

 private:
  void Report(const std::string& line);

  std::string path_;
  std::ostream& err_;
  std::optional<std::int64_t> next_setup_seed_;
  bool reported_ = false;
};
