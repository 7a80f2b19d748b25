// The page's main: the same program as the window's, on the canvas. The page passes the
// query of its address as the arguments (?seed=7 is --seed=7); the game is saved in the
// page's storage at every turn start, and ?resume goes on with it. A page whose address asks
// for a seat of a server's room plays that seat instead (web/remote_page.h).
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "program/options.h"
#include "program/program.h"
#include "saves/saved_game.h"
#include "web/canvas_backend.h"
#include "web/page_save.h"
#include "web/remote_page.h"

namespace {

// What a page cannot do: no script to read, no second program to play, no trace to keep.
std::string UnavailableOption(const Options& options) {
  if (options.headless) return "--headless";
  if (options.simulate > 0) return "--simulate";
  if (!options.trace.empty()) return "--trace";
  if (!options.log.empty()) return "--log";
  // The page keeps its game in its own storage, and has no files to load one from.
  if (!options.save.empty()) return "--save";
  if (!options.load_state.empty()) return "--load-state";
  return "";
}

// The one line a page shows in place of the game, on the page where the player looks and on
// the console.
void Refuse(const std::string& line) {
  std::cerr << line << '\n';
  display::ShowPageStatus(line);
}

}  // namespace

int main(int argc, char** argv) {
  if (web::PageIsRemote()) return web::PlayRemotePage();
  const OptionParse parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  std::ostringstream refusal;
  if (const std::optional<int> status = StatusBeforeRun(parsed, std::cout, refusal, "")) {
    if (std::string line = refusal.str(); !line.empty()) Refuse(line.substr(0, line.find('\n')));
    return *status;
  }
  if (const std::string option = UnavailableOption(parsed.options); !option.empty()) {
    Refuse("zarubatosu: " + option + " is not available in the browser build");
    return kUsageStatus;
  }
  // ?resume goes on with the game in the page's storage, or says there is none.
  std::optional<SavedGame> start;
  if (parsed.options.resume) {
    const std::optional<std::string> stored = web::StoredGame();
    SavedGame saved;
    std::string error;
    if (!stored) {
      const std::string notice =
          "zarubatosu: there is no saved game in this page's storage: a new game starts";
      std::cerr << notice << '\n';
      display::ShowPageNotice(notice);
    } else if (ParseSavedGame(*stored, saved, error)) {
      start = std::move(saved);
    } else {
      Refuse("zarubatosu: the saved game: " + error);
      return kUsageStatus;
    }
  }
  const std::unique_ptr<display::Backend> backend = display::OpenCanvas();
  web::PageSave save(std::cerr);
  const int status = RunProgram(*backend, parsed.options, nullptr, std::cerr,
                                [&start, &save](Game& g, std::optional<std::int64_t> seed) {
                                  g.keeper = &save;
                                  if (start) ResumeFlow(g, *start);
                                  ProgramFlow(g, seed);
                                });
  // The board stays on the page; a fault has been shown there already.
  if (status == 0) display::ShowPageStatus("The game has ended. Reload the page to play again.");
  return status;
}
