#include "program/save_start.h"

#include <string>
#include <utility>

#include "common/message_text.h"
#include "flow/course.h"
#include "flow/setup.h"
#include "game/game.h"
#include "log/save_fault_lines.h"

namespace {

// Where the backups before the newest went, after " is kept as <the newest>": "" when there
// were none.
std::string MovedBackups(const std::string& path, const KeptBackups& kept) {
  if (kept.moved == 0) return "";
  std::string text = kept.moved == 1
                         ? ", the earlier backup as " + MessageText(BackupPath(path, 1))
                         : ", the earlier backups as " + MessageText(BackupPath(path, 1)) + " to " +
                               MessageText(BackupPath(path, kept.moved));
  if (kept.oldest_replaced) {
    text += "; the oldest backup, which was " + MessageText(BackupPath(path, kept.moved)) +
            ", is replaced";
  }
  return text;
}

// Keeps the unfinished game at the save as its backup; when it cannot be moved, the run saves
// nothing rather than write over it. Told either way, after `problem` with the file if any.
SaveFile* KeepUnfinished(SaveFile* save, const std::string& problem, std::ostream& err) {
  const std::string subject =
      problem.empty() ? "the unfinished game at " + MessageText(save->Path()) : problem + "; it";
  std::string error;
  KeptBackups kept;
  if (save->KeepAsBackup(error, &kept)) {
    err << "zarubatosu: " << subject << " is kept as " << MessageText(BackupPath(save->Path()))
        << MovedBackups(save->Path(), kept) << "\n";
    return save;
  }
  err << "zarubatosu: " << subject << " cannot be kept as " << MessageText(BackupPath(save->Path()))
      << " (" << error << "): this game is not saved\n";
  return nullptr;
}

// A save that could not be read may hold a good game (the file of another user, a fault of the
// disk that passes): it stays where it is, and this game does not write over it.
SaveFile* LeaveUnreadable(const std::string& problem, std::ostream& err) {
  err << "zarubatosu: " << problem << "; it is left as it is, and this game is not saved\n";
  return nullptr;
}

// `body` with the faults of `save`, if any, told beside the board for the whole run.
ProgramBody TellingFaults(SaveFile* save, ProgramBody body) {
  if (save == nullptr) return body;
  return [save, body = std::move(body)](Game& g, std::optional<std::int64_t> seed) {
    const SaveFaultsBeside told(*save, g);
    body(g, seed);
  };
}

ProgramBody NewGame(SaveFile* save) {
  return [save](Game& g, std::optional<std::int64_t> seed) {
    g.keeper = save;
    ProgramFlow(g, seed);
  };
}

// StartingBody, but for telling the save's faults.
ProgramBody BodyFor(const Options& options, SaveFile* save, const std::optional<SavedGame>& start,
                    const FileIdentity& loaded, std::ostream& err) {
  if (start) {
    // The game --resume read is the save's own; a --load-state file is another.
    if (save != nullptr && options.resume) save->GoOnFrom(loaded);
    return [save, start](Game& g, std::optional<std::int64_t>) {
      g.keeper = save;
      ResumeFlow(g, *start);
    };
  }
  if (save == nullptr) return NewGame(nullptr);
  SavedGame unfinished;
  FileIdentity identity;
  SaveReadFault fault = SaveReadFault::kNone;
  std::string error;
  if (!ReadSavedGame(save->Path(), unfinished, fault, error, false, &identity)) {
    if (fault == SaveReadFault::kMissing) return NewGame(save);
    if (fault == SaveReadFault::kRefused) return NewGame(KeepUnfinished(save, error, err));
    return NewGame(LeaveUnreadable(error, err));
  }
  // A seed or a recording asks for a new game, which the saved one could not give.
  if (options.seed || !options.record.empty()) return NewGame(KeepUnfinished(save, "", err));
  return [save, unfinished, identity, &err](Game& g, std::optional<std::int64_t> seed) {
    if (AskToGoOn(g)) {
      save->GoOnFrom(identity);
      g.keeper = save;
      ResumeFlow(g, unfinished);
    }
    g.keeper = KeepUnfinished(save, "", err);
    ProgramFlow(g, seed);
  };
}

}  // namespace

bool LoadStart(const Options& options, std::optional<SavedGame>& start, FileIdentity& loaded,
               std::ostream& err) {
  if (!options.resume && options.load_state.empty()) return true;
  std::string path = options.load_state;
  if (options.resume) path = options.save.empty() ? DefaultSavePath() : options.save;
  if (path.empty()) {
    err << "zarubatosu: no saved game (neither XDG_STATE_HOME nor HOME is set): a new game "
           "starts\n";
    return true;
  }
  SavedGame saved;
  bool missing = false;
  std::string error;
  if (ReadSavedGame(path, saved, missing, error, !options.resume, &loaded)) {
    start = std::move(saved);
    return true;
  }
  if (missing && options.resume) {
    err << "zarubatosu: " << error << ": a new game starts\n";
    return true;
  }
  err << "zarubatosu: " << error << "\n";
  return false;
}

bool ChooseSavePath(Options& options, std::ostream& err) {
  // The window keeps its game in the default file unless told otherwise; a replay, which
  // only watches, keeps nothing.
  const bool window_saves = !options.headless && options.replay.empty();
  if (!options.save.empty() || !window_saves) {
    const std::string kind = options.save.empty() ? "" : NotRegularFile(options.save, false);
    if (kind.empty()) return true;
    err << "zarubatosu: cannot save to " << MessageText(options.save) << ": it is " << kind
        << ", not a regular file\n";
    return false;
  }
  const std::string path = DefaultSavePath();
  if (path.empty()) {
    err << "zarubatosu: neither XDG_STATE_HOME nor HOME is set: the game is not saved\n";
  } else if (const std::string kind = NotRegularFile(path, false); !kind.empty()) {
    err << "zarubatosu: cannot save to " << MessageText(path) << ": it is " << kind
        << ", not a regular file: the game is not saved\n";
  } else {
    options.save = path;
  }
  return true;
}

ProgramBody StartingBody(const Options& options, SaveFile* save,
                         const std::optional<SavedGame>& start, const FileIdentity& loaded,
                         std::ostream& err) {
  return TellingFaults(save, BodyFor(options, save, start, loaded, err));
}
