#include "program/program.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "common/message_text.h"
#include "display/board_dumps.h"
#include "display/display_runtime.h"
#include "display/recorder.h"
#include "display/script.h"
#include "flow/course.h"
#include "game/game.h"
#include "game/observer.h"
#include "game/random.h"
#include "game/state_json.h"
#include "log/battle_log.h"

namespace {

// Writes every dump the options ask for; false when any of them failed (each failure told on
// err).
bool WriteDumps(const display::BoardSurface& board, const GameState& state, const Options& options,
                std::ostream& err) {
  const display::BoardDumps board_dumps{options.text_dump, options.colour_dump, options.screenshot};
  bool all_written = display::WriteBoardDumps(board, board_dumps, err);
  std::string error;
  if (!options.state_dump.empty() &&
      !display::WriteTextFile(options.state_dump, StateJson(state) + "\n", error)) {
    display::ReportUnwritten(err, "state dump", options.state_dump, error);
    all_written = false;
  }
  return all_written;
}

}  // namespace

bool LoadScript(const std::string& path, display::ScriptParse& script, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  // A directory can open as a stream on Linux, so it is closed here with EISDIR set, and the test
  // below reports it like a file that failed to open.
  if (in && std::filesystem::is_directory(path)) errno = EISDIR, in.close();
  if (!in.is_open()) {
    error = "cannot open the script " + MessageText(path) + ": " + std::strerror(errno);
    return false;
  }
  script = display::ParseScript(in);
  // A failed read can end the input much as the end of the file does, so it is checked before the
  // parse's own error; otherwise a cut-off script could pass as a whole one.
  if (in.bad()) {
    error = "cannot read the script " + MessageText(path);
    return false;
  }
  if (!script.error.empty()) {
    error = "script " + MessageText(path) + ": " + script.error;
    return false;
  }
  return true;
}

std::unique_ptr<display::HeadlessBackend> LoadHeadlessBackend(const std::string& path,
                                                              std::string& error) {
  if (path.empty()) return std::make_unique<display::HeadlessBackend>();
  if (path == "-") return std::make_unique<display::HeadlessBackend>(std::cin);
  display::ScriptParse script;
  if (!LoadScript(path, script, error)) return nullptr;
  return std::make_unique<display::HeadlessBackend>(std::move(script));
}

bool TakeScriptSeed(std::optional<std::int64_t> script_seed, Options& options, std::string& error) {
  if (!script_seed) return true;
  if (!IsSeedInRange(*script_seed)) {
    error = "the script's seed " + std::to_string(*script_seed) + " is not from " +
            std::to_string(-kSeedLimit) + " to " + std::to_string(kSeedLimit);
    return false;
  }
  // A seed given twice is accepted when both agree: --seed 7 with a script's 7 goes on, with a
  // script's 8 it is refused.
  if (options.seed && *options.seed != *script_seed) {
    error = "--seed " + std::to_string(*options.seed) + " differs from the script's seed " +
            std::to_string(*script_seed);
    return false;
  }
  options.seed = script_seed;
  return true;
}

SearchSettings SearchSettingsFrom(const Options& options) {
  SearchSettings settings;
  // The budget's unset mark is -1, so a given 0 is passed on, whereas 0 threads leaves the default
  // in place.
  if (options.search_budget >= 0) settings.budget = options.search_budget;
  settings.time_ms = options.search_time;
  if (options.search_threads != 0) settings.threads = options.search_threads;
  return settings;
}

int RunProgram(display::Backend& backend, const Options& options, std::ostream* trace,
               std::ostream& err, const ProgramBody& body, std::ostream* record,
               std::ostream* log) {
  display::Runtime screen(backend);
  screen.SetTrace(trace);
  std::optional<std::int64_t> seed = options.seed;
  std::optional<display::Recorder> recorder;
  if (record != nullptr) {
    // A replay needs the seed: a fresh one, taken once, stands in for --seed.
    if (!seed) seed = FreshSeed();
    recorder.emplace(*record);
    recorder->WriteSeed(*seed);
    screen.SetRecorder(&*recorder);
  }
  SeededRandom random;
  Game g{GameState{}, screen, random};
  g.language = options.language;
  // The searching seats draw from sources of their own, seeded from the game's seed (a fresh
  // one without --seed) and their seat numbers.
  std::optional<SearchPlayers> search;
  if (!options.search_seats.empty()) {
    search.emplace(options.search_seats, SearchSettingsFrom(options), seed ? *seed : FreshSeed());
    g.decider = &*search;
  }
  if (trace != nullptr && !options.state_dump.empty())
    screen.SetTraceLine([&g] { return StateJson(g.state); });
  std::optional<BattleLog> battle_log;
  if (log != nullptr || screen.ShowsSideText())
    battle_log.emplace(g.language, LogWriter(screen, log), LogClearer(screen));
  // The battle log and the searching seats watch the game, each where there is one.
  ObserverList watchers;
  if (battle_log) watchers.Add(*battle_log);
  if (search) watchers.Add(*search);
  if (battle_log && search) {
    battle_log->MarkSearchingSeats(options.search_seats);
    g.observer = &watchers;
  } else if (battle_log) {
    g.observer = &*battle_log;
  } else if (search) {
    g.observer = &*search;
  }
  int status = 0;
  try {
    body(g, seed);
  } catch (const display::ProgramEnd& end) {
    status = end.status;
  } catch (const display::ScriptError& bad_line) {
    // Only a script read line by line finds a bad line this late.
    err << "zarubatosu: script standard input: " << bad_line.what() << "\n";
    status = kScriptErrorStatus;
  } catch (const std::exception& fault) {
    // An out-of-range argument (display::FatalError) or a fault of our own: either way the
    // player is told and the program ends without a crash.
    backend.ReportFatal(fault.what());
    status = 1;
  }
  bool written = WriteDumps(screen.Board(), g.state, options, err);
  if (trace != nullptr && !trace->flush()) {
    err << "zarubatosu: cannot write the trace to " << MessageText(options.trace) << "\n";
    written = false;
  }
  if (recorder && !recorder->Good()) {
    err << "zarubatosu: cannot write the recording to " << MessageText(options.record) << "\n";
    written = false;
  }
  if (log != nullptr && !log->flush()) {
    err << "zarubatosu: cannot write the log to " << MessageText(options.log) << "\n";
    written = false;
  }
  // A write that failed is the fault to tell, over the script's running out; a script line
  // that could not be read stays the usage error it is.
  if (!written && status != kScriptErrorStatus) status = 1;
  return status;
}
