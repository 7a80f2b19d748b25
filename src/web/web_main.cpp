// The page's main: the same program as the window's, on the canvas. The page passes the
// query of its address as the arguments (?seed=7 is --seed=7); the game is saved in the
// page's storage at every turn start, and ?resume goes on with it; without it, the page asks
// whether to go on with the unfinished game there, as the window asks of its save. A page
// whose address asks for a seat of a server's room plays that seat instead
// (web/remote_page.h).
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow/course.h"
#include "flow/setup.h"
#include "game/game.h"
#include "log/save_fault_lines.h"
#include "program/options.h"
#include "program/program.h"
#include "saves/saved_game.h"
#include "web/canvas_backend.h"
#include "web/page_save.h"
#include "web/remote_page.h"

namespace {

// What a page cannot do: no script to read, no second program to play, no trace to keep, no
// files to write or load, no window of its own to size, no server to be.
std::string UnavailableOption(const Options& options) {
  const std::pair<const char*, bool> desktop_only[] = {
      {"--headless", options.headless},
      {"--simulate", options.simulate > 0},
      {"--trace", !options.trace.empty()},
      {"--log", !options.log.empty()},
      {"--save", !options.save.empty()},
      {"--load-state", !options.load_state.empty()},
      {"--scale", options.scale != 0},
      {"--fullscreen", options.fullscreen},
      {"--record", !options.record.empty()},
      {"--replay", !options.replay.empty()},
      {"--serve", options.serve},
      {"--join", !options.join.empty()},
      {"--text-dump", !options.text_dump.empty()},
      {"--colour-dump", !options.colour_dump.empty()},
      {"--state-dump", !options.state_dump.empty()},
      {"--screenshot", !options.screenshot.empty()},
  };
  for (const auto& [name, given] : desktop_only) {
    if (given) return name;
  }
  return "";
}

// The one line a page shows in place of the game, on the page where the player looks and on
// the console.
void Refuse(const std::string& line) {
  std::cerr << line << '\n';
  display::ShowPageAlert(line);
}

// The game ?resume goes on with, in `start`; false when the page is to refuse the save. Without
// a save, a new game starts and the page says so until the first click or key.
bool LoadResumed(std::optional<SavedGame>& start) {
  const std::optional<std::string> stored = web::StoredGame();
  if (!stored) {
    const std::string notice =
        "zarubatosu: there is no saved game in this page's storage: a new game starts";
    std::cerr << notice << '\n';
    display::ShowPageNotice(notice);
    return true;
  }
  SavedGame saved;
  std::string error;
  if (!ParseSavedGame(*stored, saved, error)) {
    Refuse("zarubatosu: the saved game: " + error);
    return false;
  }
  start = std::move(saved);
  return true;
}

// Keeps the unfinished game in the page's storage as its backup; when the storage refuses, the
// page saves nothing rather than write over it. Told on the console either way, after `problem`
// with the save if any.
GameKeeper* KeepUnfinished(web::PageSave& save, const std::string& problem) {
  const std::string subject =
      problem.empty() ? "the unfinished game in the page's storage" : problem + "; it";
  if (web::KeepStoredGameAsBackup()) {
    std::cerr << "zarubatosu: " << subject << " is kept there as " << web::kBackupKey << '\n';
    return &save;
  }
  std::cerr << "zarubatosu: " << subject << " cannot be kept as " << web::kBackupKey
            << ": this game is not saved\n";
  return nullptr;
}

// The unfinished game in the page's storage that the page asks to go on with, when no start
// was asked for. A seed asks for a new game, which the saved one could not give, and a save
// that cannot be loaded is no game to go on with: either is kept as the backup at once.
std::optional<SavedGame> UnfinishedGame(const Options& options, web::PageSave& save,
                                        GameKeeper*& keeper) {
  keeper = &save;
  const std::optional<std::string> stored = web::StoredGame();
  if (options.resume || !stored) return std::nullopt;
  SavedGame unfinished;
  std::string error;
  if (!ParseSavedGame(*stored, unfinished, error)) {
    keeper = KeepUnfinished(save, "the saved game in the page's storage: " + error);
    return std::nullopt;
  }
  if (options.seed) {
    keeper = KeepUnfinished(save, "");
    return std::nullopt;
  }
  return unfinished;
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
  std::optional<SavedGame> start;
  if (parsed.options.resume && !LoadResumed(start)) return kUsageStatus;
  web::PageSave save(std::cerr);
  GameKeeper* keeper = nullptr;
  const std::optional<SavedGame> unfinished = UnfinishedGame(parsed.options, save, keeper);
  const std::unique_ptr<display::Backend> backend = display::OpenCanvas();
  const int status =
      RunProgram(*backend, parsed.options, nullptr, std::cerr,
                 [&start, &unfinished, &save, keeper](Game& g, std::optional<std::int64_t> seed) {
                   const SaveFaultsBeside told(save, g);
                   g.keeper = keeper;
                   if (start) ResumeFlow(g, *start);
                   if (unfinished) {
                     if (AskToGoOn(g)) ResumeFlow(g, *unfinished);
                     g.keeper = KeepUnfinished(save, "");
                   }
                   ProgramFlow(g, seed);
                 });
  // The board stays on the page; a fault has been shown there already.
  if (status == 0) display::ShowPageStatus("The game has ended. Reload the page to play again.");
  return status;
}
