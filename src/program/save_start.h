// What the save file means for the start of a run: the game --resume or --load-state goes on
// with, where the run saves, and, when an unfinished game is saved there and no start was
// asked for, the question whether to go on with it before a new game takes its place.
#pragma once

#include <optional>
#include <ostream>

#include "program/options.h"
#include "program/program.h"
#include "saves/save_file.h"

// The game --resume or --load-state starts at, in `start`, and the identity of its file in
// `loaded`; false when the program is to end with a usage error (told on `err`). A resume
// without a saved game starts a new one. The file of --resume is the save's own, so there a
// symbolic link is refused as a save refuses it.
bool LoadStart(const Options& options, std::optional<SavedGame>& start, FileIdentity& loaded,
               std::ostream& err);

// Sets options.save to the window's default file when the window saves and no --save was
// given. False (told on `err`) when --save names something that is not a regular file; a
// default file that is not one, or a missing home, is told and the window saves nothing.
bool ChooseSavePath(Options& options, std::ostream& err);

// The body of a run that saves to `save` (null: nothing is saved) and starts at `start` when
// that is set (`loaded` its file's identity). Otherwise, with an unfinished game at the save,
// the window asks whether to go on with it: YES goes on as --resume does, NO keeps it as the
// backup beside the save and starts a new game. A run that asks for a new game of its own
// (a seed, a recording) is not asked: the unfinished game is kept as the backup at once, as
// is a save whose content is refused; the backups before it move one age up (BackupPath).
// A save that cannot be read at all (another user's, a fault of the disk) is left in place
// and this game saves nothing. Every backup and every save left is told in one line on `err`.
// While the body runs, the save's faults are told beside the board too (SaveFaultLines).
ProgramBody StartingBody(const Options& options, SaveFile* save,
                         const std::optional<SavedGame>& start, const FileIdentity& loaded,
                         std::ostream& err);
