// The program as a whole: the flow from the title through the battles, and the run around it
// that turns the ways the program can end into exit statuses and writes the requested dumps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "display/backend.h"
#include "display/headless_backend.h"
#include "display/script.h"
#include "flow/course.h"
#include "program/options.h"
#include "search/search_player.h"

struct Game;

// The exit status of a usage error or a script line that cannot be read.
inline constexpr int kScriptErrorStatus = 2;
// The exit status of a headless run whose script ran out while the program waited.
inline constexpr int kScriptRanOutStatus = 3;

// The script file at `path`, read whole a line at a time; false with a one-line `error` when
// it cannot be opened, read or parsed, or goes beyond the limits of a script file.
bool LoadScript(const std::string& path, display::ScriptParse& script, std::string& error);

// The headless backend with the events of the script at `path` ("" no events); nullptr with a
// one-line `error` when the script cannot be opened or read. "-" reads standard input line
// by line, as the waits ask for events, so its faults are found only when reached.
std::unique_ptr<display::HeadlessBackend> LoadHeadlessBackend(const std::string& path,
                                                              std::string& error);

// Takes the seed of a script's seed line into the options; false with `error` when it is out
// of the range --seed takes, or when --seed gives another one, since either way one of them
// would silently not count.
bool TakeScriptSeed(std::optional<std::int64_t> script_seed, Options& options, std::string& error);

// The searching player's settings the options ask for.
SearchSettings SearchSettingsFrom(const Options& options);

// What RunProgram runs; tests put a short body of their own in place of the whole flow.
using ProgramBody = std::function<void(Game&, std::optional<std::int64_t>)>;

// Runs the program on `backend` and returns its exit status: 0 it ended, 3 the script ran out
// at a block point, 2 a script line read on demand could not be read, 1 a fatal error or a
// dump, trace, recording or log that could not be written (over 0 and 3). `trace` may be null. With
// `record`, the run writes there the script that replays it, beginning with its seed: without
// --seed, a FreshSeed taken once at the start, from which every later setup's seed follows as from
// --seed. The body sets the game's keeper, if any (program/save_start.h). The battle log
// (log/battle_log.h) is kept beside the board when the backend shows lines there, and written
// to `log` when it is given.
int RunProgram(display::Backend& backend, const Options& options, std::ostream* trace,
               std::ostream& err, const ProgramBody& body = ProgramFlow,
               std::ostream* record = nullptr, std::ostream* log = nullptr);
