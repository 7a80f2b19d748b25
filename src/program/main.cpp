#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/texts.h"
#include "client/join.h"
#include "common/message_text.h"
#include "display/replay_backend.h"
#include "display/sdl_backend.h"
#include "program/options.h"
#include "program/program.h"
#include "program/run_simulation.h"
#include "program/save_start.h"
#include "program/serve.h"
#include "saves/save_file.h"

namespace {

constexpr int kNoDisplayStatus = 1;

// The window for the board.
std::unique_ptr<display::Backend> OpenGameWindow(const Options& options, std::string& error) {
  display::WindowOptions window{options.scale, options.fullscreen,
                                std::string(Text(options.language, TextId::kTitle))};
  // A room's seat has no headless mode: its page plays it anywhere a browser runs.
  if (!options.join.empty())
    window.without_window = "open the invitation link in a browser to play the seat without one";
  return display::OpenWindow(window, error);
}

// --join: the seat of a server's room in the window; the link was checked with the options.
int JoinRoom(const Options& options) {
  std::string error;
  const std::unique_ptr<display::Backend> window = OpenGameWindow(options, error);
  if (!window) {
    std::cerr << "zarubatosu: " << error << "\n";
    return kNoDisplayStatus;
  }
  net::Parsed<net::SeatLink> link = net::ParseLink(options.join);
  if (!link) link = net::ParseServerRoot(options.join);
  return client::JoinGame(
      *window, *link, net::CreateRoom{options.computers.value_or(net::Computers::kRules)},
      {.text_dump = options.text_dump, .colour_dump = "", .screenshot = options.screenshot},
      std::cout, std::cerr);
}

// --host: a server in this process, and the window of its host's seat at a room made there.
int HostRoom(Options options) {
  std::string root;
  const std::unique_ptr<server::Server> server =
      StartHostServer(options, "/proc/self/exe", root, std::cout, std::cerr);
  if (!server) return 1;
  options.join = root;
  return JoinRoom(options);
}

}  // namespace

int main(int argc, char** argv) {
  const OptionParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> status =
          StatusBeforeRun(parsed, std::cout, std::cerr, " (zarubatosu --help lists the options)"))
    return *status;
  Options options = parsed.options;
  if (options.simulate > 0) return RunSimulation(options, std::cout, std::cerr);
  if (options.serve) return RunServer(options, "/proc/self/exe", std::cout, std::cerr);
  if (options.host) return HostRoom(options);
  if (!options.join.empty()) return JoinRoom(options);

  // The game is loaded before anything else happens, so that a file that is refused leaves
  // no trace, no recording and no window behind.
  std::optional<SavedGame> start;
  FileIdentity loaded;
  if (!LoadStart(options, start, loaded, std::cerr)) return kUsageStatus;
  if (!ChooseSavePath(options, std::cerr)) return kUsageStatus;

  // The trace is opened first, so that a bad path is reported before a window appears.
  std::ofstream trace_file;
  if (!options.trace.empty()) {
    trace_file.open(options.trace, std::ios::binary | std::ios::app);
    if (!trace_file) {
      std::cerr << "zarubatosu: cannot open the trace " << MessageText(options.trace) << ": "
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
      std::cerr << "zarubatosu: cannot open the recording " << MessageText(options.record) << ": "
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
      std::cerr << "zarubatosu: cannot open the log " << MessageText(options.log) << ": "
                << std::strerror(errno) << "\n";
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
    backend = OpenGameWindow(options, error);
    if (!backend) {
      std::cerr << "zarubatosu: " << error << "\n";
      return kNoDisplayStatus;
    }
    if (!options.replay.empty())
      backend = std::make_unique<display::ReplayBackend>(std::move(backend), replay);
  }
  // The save is taken last, once nothing can refuse the run any more.
  std::optional<SaveFile> save;
  if (!options.save.empty()) {
    save.emplace(options.save, std::cerr);
    if (!save->Claim()) save.reset();
  }
  const int status = RunProgram(
      *backend, options, trace, std::cerr,
      StartingBody(options, save ? &*save : nullptr, start, loaded, std::cerr), record, log);
  // A script that runs out ends the run quietly, as its author meant; no script at all is
  // more likely a mistake, and the player is told why the program stopped.
  if (status == kScriptRanOutStatus && options.headless && options.script.empty()) {
    std::cerr << "zarubatosu: --headless without --script has no events: the program stopped "
                 "at its first wait (give a script, or --script - to answer on standard input)\n";
  }
  return status;
}
