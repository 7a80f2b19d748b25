// The page's main: the same program as the window's, on the canvas. The page passes the
// query of its address as the arguments (?seed=7 is --seed=7).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "web/canvas_backend.h"

namespace {

constexpr int kUsageStatus = 2;

// What a page cannot do: no script to read, no second program to play, no trace to keep.
std::string UnavailableOption(const Options& options) {
  if (options.headless) return "--headless";
  if (options.simulate > 0) return "--simulate";
  if (!options.trace.empty()) return "--trace";
  return "";
}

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
      std::cerr << "zarubatosu: " << parsed.error << "\n";
      return kUsageStatus;
    case OptionParse::Action::kRun:
      break;
  }
  if (const std::string option = UnavailableOption(parsed.options); !option.empty()) {
    std::cerr << "zarubatosu: " << option << " is not available in the browser build\n";
    return kUsageStatus;
  }
  const std::unique_ptr<display::Backend> backend = display::OpenCanvas();
  const int status = RunProgram(*backend, parsed.options, nullptr, std::cerr);
  // The board stays on the page; a fault has been shown there already.
  if (status == 0) display::ShowPageStatus("The game has ended. Reload the page to play again.");
  return status;
}
