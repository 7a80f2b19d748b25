#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/replay_backend.h"
#include "display/sdl_backend.h"
#include "program/options.h"
#include "program/program.h"
#include "program/run_simulation.h"
#include "saves/save_file.h"

namespace {

constexpr int kNoDisplayStatus = 1;

// The game --resume or --load-state starts at, in `start`; false when the program is to end
// with a usage error (told on stderr). A resume without a saved game starts a new one.
bool LoadStart(const Options& options, std::optional<SavedGame>& start) {
  if (!options.resume && options.load_state.empty()) return true;
  std::string path = options.load_state;
  if (options.resume) path = options.save.empty() ? DefaultSavePath() : options.save;
  if (path.empty()) {
    std::cerr << "zarubatosu: no saved game (neither XDG_STATE_HOME nor HOME is set): a new "
                 "game starts\n";
    return true;
  }
  SavedGame saved;
  bool missing = false;
  std::string error;
  if (ReadSavedGame(path, saved, missing, error)) {
    start = std::move(saved);
    return true;
  }
  if (missing && options.resume) {
    std::cerr << "zarubatosu: " << error << ": a new game starts\n";
    return true;
  }
  std::cerr << "zarubatosu: " << error << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const OptionParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> status =
          StatusBeforeRun(parsed, std::cout, std::cerr, " (zarubatosu --help lists the options)"))
    return *status;
  Options options = parsed.options;
  if (options.simulate > 0) return RunSimulation(options, std::cout, std::cerr);

  // The game is loaded before anything else happens, so that a file that is refused leaves
  // no trace, no recording and no window behind.
  std::optional<SavedGame> start;
  if (!LoadStart(options, start)) return kUsageStatus;
  // The window keeps its game in the default file unless told otherwise; a replay, which
  // only watches, keeps nothing.
  if (options.save.empty() && !options.headless && options.replay.empty()) {
    options.save = DefaultSavePath();
    if (options.save.empty())
      std::cerr << "zarubatosu: neither XDG_STATE_HOME nor HOME is set: the game is not saved\n";
  }

  // The trace is opened first, so that a bad path is reported before a window appears.
  std::ofstream trace_file;
  if (!options.trace.empty()) {
    trace_file.open(options.trace, std::ios::binary | std::ios::app);
    if (!trace_file) {
      std::cerr << "zarubatosu: cannot open the trace " << options.trace << ": "
                << std::strerror(errno) << "\n";
      return kUsageStatus;
    }
  }
  std::ostream* trace = options.trace.empty() ? nullptr : &trace_file;
  // So is the recording, which is written from the start.
  std::ofstream record_file;
  if (!options.record.empty()) {
    record_file.open(options.record, std::ios::binary | std::ios::trunc);
    if (!record_file) {
      std::cerr << "zarubatosu: cannot open the recording " << options.record << ": "
                << std::strerror(errno) << "\n";
      return kUsageStatus;
    }
  }
  std::ostream* record = options.record.empty() ? nullptr : &record_file;
  // And the battle log, which is written as the game goes.
  std::ofstream log_file;
  if (!options.log.empty()) {
    log_file.open(options.log, std::ios::binary | std::ios::trunc);
    if (!log_file) {
      std::cerr << "zarubatosu: cannot open the log " << options.log << ": " << std::strerror(errno)
                << "\n";
      return kUsageStatus;
    }
  }
  std::ostream* log = options.log.empty() ? nullptr : &log_file;

  std::string error;
  std::unique_ptr<display::Backend> backend;
  display::ScriptParse replay;
  if (!options.replay.empty() && (!LoadScript(options.replay, replay, error) ||
                                  !TakeScriptSeed(replay.seed, options, error))) {
    std::cerr << "zarubatosu: " << error << "\n";
    return kUsageStatus;
  }
  if (options.headless) {
    std::unique_ptr<display::HeadlessBackend> headless = LoadHeadlessBackend(options.script, error);
    if (headless && start && headless->ScriptSeed()) {
      error = "the script's seed line has no use with a loaded game: remove it";
      headless.reset();
    }
    if (!headless || !TakeScriptSeed(headless->ScriptSeed(), options, error)) {
      std::cerr << "zarubatosu: " << error << "\n";
      return kUsageStatus;
    }
    backend = std::move(headless);
  } else {
    backend = display::OpenWindow({options.scale, options.fullscreen}, error);
    if (!backend) {
      std::cerr << "zarubatosu: " << error << "\n";
      return kNoDisplayStatus;
    }
    if (!options.replay.empty())
      backend = std::make_unique<display::ReplayBackend>(std::move(backend), replay);
  }
  if (start) {
    return RunProgram(
        *backend, options, trace, std::cerr,
        [&start](Game& g, std::optional<std::int64_t>) { ResumeFlow(g, *start); }, record, log);
  }
  return RunProgram(*backend, options, trace, std::cerr, ProgramFlow, record, log);
}
