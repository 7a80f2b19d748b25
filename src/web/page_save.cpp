#include "web/page_save.h"

#include <emscripten.h>

#include <cstddef>

#include "saves/saved_game.h"

namespace {

// --- the page's side ----------------------------------------------------------------------
// The storage may be missing or full, or refused by the browser's settings: each call says
// whether it worked instead of throwing.
// clang-format off

EM_JS(int, zarubatosu_store, (const char* text), {
  try {
    window.localStorage.setItem("zarubatosu.game", UTF8ToString(text));
    return 1;
  } catch (error) {
    return 0;
  }
});

EM_JS(void, zarubatosu_forget, (), {
  try {
    window.localStorage.removeItem("zarubatosu.game");
  } catch (error) {
  }
});

// The stored text's length in UTF-8 bytes, or -1 when there is none; then the text itself,
// into a buffer of that length and one byte more.
EM_JS(int, zarubatosu_stored_length, (), {
  try {
    const text = window.localStorage.getItem("zarubatosu.game");
    return text === null ? -1 : lengthBytesUTF8(text);
  } catch (error) {
    return -1;
  }
});

EM_JS(int, zarubatosu_keep_backup, (const char* backup_key), {
  try {
    const text = window.localStorage.getItem("zarubatosu.game");
    if (text === null) return 1;
    window.localStorage.setItem(UTF8ToString(backup_key), text);
    window.localStorage.removeItem("zarubatosu.game");
    return 1;
  } catch (error) {
    return 0;
  }
});

EM_JS(void, zarubatosu_stored_copy, (char* buffer, int size), {
  stringToUTF8(window.localStorage.getItem("zarubatosu.game") || "", buffer, size);
});

// clang-format on

}  // namespace

namespace web {

std::optional<std::string> StoredGame() {
  const int length = zarubatosu_stored_length();
  if (length < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  zarubatosu_stored_copy(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

bool KeepStoredGameAsBackup() {
  return zarubatosu_keep_backup(kBackupKey) != 0;
}

void PageSave::AtTurnStart(const Game& g) {
  const std::string json = SavedGameJson(SaveOf(g, next_setup_seed_));
  if (zarubatosu_store(json.c_str()) != 0) {
    faults_.Worked();
    return;
  }
  faults_.Failed({KeeperFault::Kind::kUnsaved, "the page's storage refused it"});
  if (reported_) return;
  reported_ = true;
  err_ << "zarubatosu: cannot save the game in the page's storage; the game goes on unsaved\n";
}

void PageSave::AtGameEnd() {
  faults_.Forget();
  zarubatosu_forget();
}

}  // namespace web
