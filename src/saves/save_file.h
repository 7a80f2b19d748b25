// Keeping a game across runs in a file: the keeper that writes the game at every turn start to
// one file, atomically and durably, keeps every other copy of the game from writing there at
// the same time, and removes the file once the game is over.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "game/game_keeper.h"
#include "saves/saved_game.h"

struct Game;
class SaveWriter;
class SaveWriteListener;

// Which file stands at a path: a file written again, or replaced by another program, differs.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The default save of the window: $XDG_STATE_HOME/zarubatosu/game.json, or
// ~/.local/state/zarubatosu/game.json when XDG_STATE_HOME is unset, empty or relative; "" when
// HOME is unset as well.
std::string DefaultSavePath();

// How many unfinished games are kept beside a save when new ones take its place.
inline constexpr int kBackupCount = 3;

// The files beside a save: where an unfinished game is kept when a new one takes its place
// (age 0 the newest, "<save>.bak", then "<save>.bak.1" up to kBackupCount - 1), and the file
// every copy of the game saving there locks.
std::string BackupPath(const std::string& save, int age = 0);
std::string LockPath(const std::string& save);
// Whether `name` (a file name without its folder) is one of the temporary files
// WriteFileAtomically makes for the file named `save_name`: "<save_name>.XXXXXX.tmp" with six
// letters or digits.
bool IsTemporaryName(const std::string& save_name, const std::string& name);

// "" when nothing stands at `path` or a regular file does, else what stands there ("a FIFO",
// "a device", "a folder", ...). With `follow_links` a symbolic link counts as what it leads to;
// without, it is refused itself ("a symbolic link"). Nothing is opened, so a FIFO or a device
// is neither blocked on nor touched.
std::string NotRegularFile(const std::string& path, bool follow_links);

// Writes `text` to `path` through a new temporary file in the same folder (created
// exclusively, so a link planted there is never followed), flushed to the disk, renamed over
// `path`, and the folder flushed; the folder is created when it is missing. False with `error`
// (one line) when any step failed; until the rename, an earlier file at `path` stays as it
// was. `written`, when given, receives the identity of the file now at `path` once the rename
// has been made (even when the folder's flush then fails).
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error,
                         std::optional<FileIdentity>* written = nullptr);

// Why a saved game was not read: only a file whose content was read and refused holds
// nothing a later run could read; one that could not be read may hold a good game.
enum class SaveReadFault {
  kNone,
  kMissing,     // nothing at the path
  kUnreadable,  // not a regular file, or it could not be opened or read
  kRefused,     // read whole, and its content refused
};

// The game saved at `path`; false with `fault` and a one-line `error` when it is not read.
// Anything but a regular file (NotRegularFile, `follow_links` as there) is refused before it
// is opened. `identity`, when given, receives the identity of the file read.
bool ReadSavedGame(const std::string& path, SavedGame& saved, SaveReadFault& fault,
                   std::string& error, bool follow_links = true, FileIdentity* identity = nullptr);
// The same, telling only whether nothing was there.
bool ReadSavedGame(const std::string& path, SavedGame& saved, bool& missing, std::string& error,
                   bool follow_links = true, FileIdentity* identity = nullptr);

// What keeping a save as a backup did to the backups before it.
struct KeptBackups {
  int moved = 0;                 // backups moved one age up to make room
  bool oldest_replaced = false;  // every age was taken, and the oldest backup is gone
};

class SaveFile : public GameKeeper {
 public:
  // `err` hears of the first write that fails, once, and of every other fault of the save.
  // With a `writer`, the saves and the removal at the game's end are handed to it, and the game
  // never waits for the disk; the writer then reports what fails, and tells `written` how each
  // save went. A listener, when one is set, hears of each write that fails as
  // KeeperFaultTeller tells it.
  SaveFile(std::string path, std::ostream& err, SaveWriter* writer = nullptr,
           std::weak_ptr<SaveWriteListener> written = {})
      : path_(std::move(path)), err_(err), writer_(writer), written_(std::move(written)) {}
  ~SaveFile() override;
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Takes the save for this copy of the game, for the life of this object: locks LockPath
  // (a file of its own, since every save renames a new file over the save, which would leave a
  // lock on the save itself behind on the replaced file), then removes the temporary files
  // that copies killed while saving left. False when another copy holds the lock (told in one
  // line): this copy must then neither write nor remove the save. A lock that cannot be made
  // at all (the folder cannot be written, or knows no locks) leaves the save unguarded, told
  // with the first save made without it.
  bool Claim();
  const std::string& Path() const { return path_; }
  // The game goes on from the save read as `identity`: at the game's end it is this game's to
  // remove.
  void GoOnFrom(const FileIdentity& identity) { ours_ = identity; }
  // Moves the save to BackupPath so that a new game does not write over it, after moving the
  // earlier backups one age up as far as the first free age (the oldest replaced when every
  // age is taken); false with `error` when a file could not be moved, the save then still in
  // place.
  bool KeepAsBackup(std::string& error, KeptBackups* kept = nullptr);

  void NextSetupSeed(std::optional<std::int64_t> next_setup_seed) override {
    next_setup_seed_ = next_setup_seed;
  }
  void AtTurnStart(const Game& g) override;
  // Removes the save when it is still the one this game wrote or went on from. The faults told
  // are forgotten: a fault that lasts is told again in the next game.
  void AtGameEnd() override;
  void TellFaultsTo(KeeperFaultListener* listener) override { faults_.SetListener(listener); }

 private:
  void ReportWriteFailure(const std::string& line, const KeeperFault& fault);
  void RemoveStaleTemporaries() const;

  std::string path_;
  std::ostream& err_;
  SaveWriter* writer_;
  std::weak_ptr<SaveWriteListener> written_;
  std::optional<std::int64_t> next_setup_seed_;
  bool write_failure_reported_ = false;
  KeeperFaultTeller faults_;
  int lock_fd_ = -1;
  // Why the save is not locked, told at the first save made without the lock; "" once told or
  // when it is locked.
  std::string unguarded_because_;
  std::optional<FileIdentity> ours_;
};
