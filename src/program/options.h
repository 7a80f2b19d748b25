// The command line: parsing alone, so that every option and every error can be tested without
// starting the program (it looks at the files only to tell whether two names are one file).
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/language.h"
#include "game/random.h"
#include "net/message.h"

struct Options {
  bool headless = false;
  std::string script;  // "" none, "-" standard input
  std::string text_dump;
  std::string colour_dump;
  std::string screenshot;
  std::string trace;
  std::string state_dump;            // the game state as JSON; with a trace, also after each screen
  std::string record;                // write the events taken as a script
  std::string log;                   // write the battle log's lines
  std::string replay;                // watch a recorded script in the window
  std::string save;                  // where the game is saved at every turn start
  std::string load_state;            // start at the turn start a saved game describes
  bool resume = false;               // go on with the saved game (--save's, or the default one)
  std::optional<std::int64_t> seed;  // replaces a FreshSeed when set
  int scale = 0;                     // 0: the largest factor that fits the desktop
  bool fullscreen = false;
  Language language = Language::kJapanese;  // what the board speaks: --lang ja or en
  std::string join;  // a seat's link, or a server's root to make a room at: play it in the window
  // Who plays the computer seats of the room --host or --join makes; nothing when not given.
  std::optional<net::Computers> computers;

  // The simulation: `simulate` games of computers only; 0 plays the game instead. The other
  // values are 0 when not given (the simulation's defaults apply) and need --simulate.
  int simulate = 0;
  int players = 0;
  int level = 0;
  int jobs = 0;
  bool check = false;
  bool signature = false;
  bool undrawn = false;  // play the games on a runtime that draws nothing

  // The searching player: its seats (none: no seat searches), look-aheads per decision (0 when
  // not given: the default), or a time limit per decision in milliseconds instead, and the
  // threads its look-aheads run on (0: one). In a simulation, the seats may move on one seat
  // with each game.
  std::vector<int> search_seats;
  int search_budget = -1;  // -1 not given
  int search_time = 0;
  int search_threads = 0;
  bool rotate_seats = false;

  // The server (--serve): where it listens, keeps its rooms and finds the browser build's
  // files; the waits in seconds and the limits (-1 when not given: the server's defaults); TLS;
  // the origins besides its own whose pages may connect.
  bool serve = false;
  bool host = false;           // serve in this process, make a room there and play its host's seat
  std::string listen_address;  // "" not given: 127.0.0.1
  int listen_port = 0;
  std::string state_dir;
  int grace = -1;
  int room_idle = -1;
  int max_connections = -1;
  int rooms_per_address = -1;
  std::string web_root;
  std::string tls_cert;
  std::string tls_key;
  std::vector<std::string> allow_origins;  // every --allow-origin, in order
};

struct OptionParse {
  enum class Action { kRun, kHelp, kVersion, kError };
  Action action = Action::kRun;
  Options options;
  std::string error;  // kError: what was wrong, one line
};

// Parses the arguments after the program name. Values follow their option as the next
// argument or after "=" (--seed 7, --seed=7).
OptionParse ParseOptions(const std::vector<std::string>& args);

std::string UsageText();
inline constexpr const char* kVersionText = "zarubatosu 3.0";
inline constexpr int kUsageStatus = 2;

// What the parse asks for before the program runs: prints the usage or the version (status 0)
// or the error, followed by `error_hint` (status kUsageStatus); nothing when it is to run.
std::optional<int> StatusBeforeRun(const OptionParse& parsed, std::ostream& out, std::ostream& err,
                                   std::string_view error_hint);
