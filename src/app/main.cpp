/*
 * Turns the command line into one run of the program and its exit status. Help, version, a bad
 * option and a simulation end here early; otherwise the trace and the recording are opened, a
 * replay or headless script is loaded with its seed, and a backend is made and handed to
 * RunProgram. Whatever can fail on a bad path or script comes before the window opens.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/simulation.h"
#include "display/replay_backend.h"
#include "display/sdl_backend.h"

namespace {

// Bad options, files and scripts end with 2; 1 is kept for a window that cannot be opened.
constexpr int kUsageStatus = 2;
constexpr int kNoDisplayStatus = 1;

}  // namespace

int main(int argc, char** argv) {
  const OptionParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.action) {
    case OptionParse::Action::kHelp:
      std::cout << UsageText();
      return 0;
    case OptionParse::Action::kVersion:
      std::cout << kVersionText << "\n";
      return 0;
    case OptionParse::Action::kError:
      std::cerr << "zarubatosu: " << parsed.error << " (zarubatosu --help lists the options)\n";
      return kUsageStatus;
    case OptionParse::Action::kRun:
      break;
  }
  Options options = parsed.options;
  if (options.simulate > 0) return RunSimulation(options, std::cout, std::cerr);

  // The trace is opened first, so that a bad path is reported before a window appears.
  std::ofstream trace_file;
  if (!options.trace.empty()) {
    // Appending keeps earlier traces in the file, while the recording below is emptied first.
    trace_file.open(options.trace, std::ios::binary | std::ios::app);
    if (!trace_file) {
      std::cerr << "zarubatosu: cannot open the trace " << options.trace << ": "
                << std::strerror(errno) << "\n";
      return kUsageStatus;
    }
  }
  // A null pointer tells RunProgram that no trace is wanted.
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

  std::string error;
  std::unique_ptr<display::Backend> backend;
  display::ScriptParse replay;
  // The seed is taken only once the script has loaded, so error holds the message of the first
  // step that failed.
  if (!options.replay.empty() && (!LoadScript(options.replay, replay, error) ||
                                  !TakeScriptSeed(replay.seed, options, error))) {
    std::cerr << "zarubatosu: " << error << "\n";
    return kUsageStatus;
  }
  if (options.headless) {
    std::unique_ptr<display::HeadlessBackend> headless = LoadHeadlessBackend(options.script, error);
    // The null test must stay first, since ScriptSeed is called through the pointer.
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
    // The replay backend takes over the window and becomes the backend that runs.
    if (!options.replay.empty())
      backend = std::make_unique<display::ReplayBackend>(std::move(backend), replay);
  }
  return RunProgram(*backend, options, trace, std::cerr, ProgramFlow, record);
}
