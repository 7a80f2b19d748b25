/*
 * Turns the command line into one Options value, or into a single message that says why it is
 * refused. ParseOptions reads the arguments from left to right, separates each name from its value
 * and hands both to ApplyOption, which finds the option in a table or a branch of its own and
 * stores the checked value. Only when all arguments are read does Conflict judge the combination,
 * since a rule may concern options in any order. The conflict functions return an empty string
 * when they find nothing, and the first message found wins. StatusBeforeRun then prints help,
 * version or error and gives the exit status, or lets the run go on.
 */
#include "program/options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

#include "common/message_text.h"
#include "net/link.h"
#include "search/search_player.h"

namespace {

// The highest seat ParseSeats accepts. The error text of --search-seats and the maximum of
// --players spell the same 8 out by hand, so they change together.
constexpr int kMaxSeat = 8;
// Stands in for --players in SearchConflict when that option was not given. UsageText names the
// same default in its own words.
constexpr int kDefaultSimulatedPlayers = 8;

// The options that take a file name, and whether the program writes that file.
struct FileOption {
  std::string_view name;
  // A pointer to member, so that one loop can store any of these options, and so that SharedFile
  // can tell by comparing fields which option a row is.
  std::string Options::*field;
  // SharedFile lets two options name one file when this is false for both, since reading a file
  // twice loses nothing.
  bool written;
};
// The order of the rows matters to SharedFile, which compares each row with the later ones only.
// Its exception for a saved game expects --save before --load-state, and its exception for "-"
// expects --script to come before the options it is compared with.
constexpr FileOption kFileOptions[] = {
    {"--script", &Options::script, false},
    {"--text-dump", &Options::text_dump, true},
    {"--colour-dump", &Options::colour_dump, true},
    {"--screenshot", &Options::screenshot, true},
    {"--trace", &Options::trace, true},
    {"--state-dump", &Options::state_dump, true},
    {"--record", &Options::record, true},
    {"--log", &Options::log, true},
    {"--replay", &Options::replay, false},
    {"--save", &Options::save, true},
    {"--load-state", &Options::load_state, false},
};

// An option that is true by being there. It never takes a value, neither after "=" nor from the
// next argument.
struct FlagOption {
  std::string_view name;
  bool Options::*field;
};
// A row here makes the option known, but not what it goes with: the conflict functions name the
// fields one by one, so a new flag has to be added to those that should refuse it.
constexpr FlagOption kFlagOptions[] = {
    {"--headless", &Options::headless},
    {"--fullscreen", &Options::fullscreen},
    {"--check", &Options::check},
    {"--signature", &Options::signature},
    {"--resume", &Options::resume},
    {"--undrawn", &Options::undrawn},
    {"--rotate-seats", &Options::rotate_seats},
    {"--serve", &Options::serve},
    {"--host", &Options::host},
};

// The server's options that name a file or a folder; they are checked when the server starts.
struct PathOption {
  std::string_view name;
  std::string Options::*field;
};
// Being outside kFileOptions, these are not compared by SharedFile: a --tls-cert and a --tls-key
// that name one PEM file pass the checks here.
constexpr PathOption kPathOptions[] = {
    {"--state-dir", &Options::state_dir},
    {"--web-root", &Options::web_root},
    {"--tls-cert", &Options::tls_cert},
    {"--tls-key", &Options::tls_key},
};

// The options that take a whole number within bounds.
struct NumberOption {
  std::string_view name;
  int Options::*field;
  // Both bounds are included. As they are ints, a value that lies between them fits the int field
  // it is stored in.
  int min, max;
};
// Zero is a real choice for --search-budget and --grace, so the conflict checks ask whether those
// fields are >= 0. For options such as --scale, --players or --search-time, 0 means "not given";
// lowering their minimum to 0 would make a given 0 look like an absent option.
constexpr NumberOption kNumberOptions[] = {
    {"--scale", &Options::scale, 1, 16},
    {"--simulate", &Options::simulate, 1, 1'000'000'000},
    {"--players", &Options::players, 4, 8},
    {"--level", &Options::level, 1, 9},
    {"--jobs", &Options::jobs, 1, 1024},
    {"--search-budget", &Options::search_budget, 0, 10'000'000},
    {"--search-time", &Options::search_time, 1, 3'600'000},
    {"--search-threads", &Options::search_threads, 1, 256},
    {"--grace", &Options::grace, 0, 86'400},
    {"--room-idle", &Options::room_idle, 1, 604'800},
    {"--max-connections", &Options::max_connections, 1, 1'000'000},
    {"--rooms-per-address", &Options::rooms_per_address, 1, 100'000},
};

// The languages --lang names.
struct LanguageName {
  std::string_view name;
  Language language;
};
// Matched exactly, so "EN" is refused. The error text of --lang and UsageText list the names by
// hand and need a new one as well.
constexpr LanguageName kLanguageNames[] = {
    {"ja", Language::kJapanese},
    {"en", Language::kEnglish},
};

// Takes 64-bit bounds so that the seed's limits and the int bounds of the number table share one
// wording.
std::string RangeError(std::string_view name, std::int64_t min, std::int64_t max,
                       std::string_view value) {
  return std::string(name) + " needs a whole number from " + std::to_string(min) + " to " +
         std::to_string(max) + ", not '" + MessageText(value) + "'";
}

// A whole decimal number filling all of text, or nothing.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and takes no plus sign, so " 7" and "+7" fail. "7x" gives 7 but
  // stops before the x, which the comparison with end catches, and a number too big for 64 bits
  // comes back as an error. "-3" is accepted: the sign is left to the caller's range check.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Seat numbers from 1 to 8, separated by commas, each once: "2,5".
std::optional<std::vector<int>> ParseSeats(std::string_view text) {
  std::vector<int> seats;
  while (true) {
    const std::size_t comma = text.find(',');
    // Without a comma the count is npos and the piece is the whole rest. An empty piece, as in
    // "2,,5" or after the comma of "2,", is no number, so the whole list is refused.
    const auto seat = ParseInteger(text.substr(0, comma));
    if (!seat || *seat < 1 || *seat > kMaxSeat) return std::nullopt;
    // Since a seat is refused when it is already there, the list can never grow beyond kMaxSeat
    // entries.
    for (const int taken : seats)
      if (taken == *seat) return std::nullopt;
    seats.push_back(static_cast<int>(*seat));
    if (comma == std::string_view::npos) return seats;
    // Drops the piece just read and its comma: "2,5" becomes "5", which has no comma left, so the
    // next pass adds 5 and returns {2, 5}.
    text.remove_prefix(comma + 1);
  }
}

// ADDR:PORT with an IPv4 address or an IPv6 address in brackets, PORT 1-65535: "127.0.0.1:8080",
// "[::1]:8080".
bool ParseListen(std::string_view text, std::string& address, int& port) {
  // The last colon, because an IPv6 address has colons of its own: "[::1]:8080" splits into
  // "[::1]" and "8080".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  // A string rather than a view, because inet_pton needs text that ends in a null character.
  std::string host(text.substr(0, colon));
  const auto number = ParseInteger(text.substr(colon + 1));
  if (!number || *number < 1 || *number > 65535) return false;
  // Room for an IPv6 address, the larger of the two kinds. The bytes are not used: inet_pton is
  // called only for its verdict on the text.
  unsigned char bytes[16];
  // An IPv6 address without brackets goes to the IPv4 branch and is refused there, and so is a
  // host name such as "localhost", as inet_pton reads numeric addresses only.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (inet_pton(AF_INET6, host.c_str(), bytes) != 1) return false;
  } else if (inet_pton(AF_INET, host.c_str(), bytes) != 1) {
    return false;
  }
  // The results are written only after every check has passed, so a refused text leaves both of
  // the caller's variables as they were. The address is stored without its brackets.
  address = host;
  port = static_cast<int>(*number);
  return true;
}

// An origin as a browser sends it: http:// or https://, then a host with an optional port,
// and nothing more.
bool IsOrigin(std::string_view text) {
  std::string_view rest = text;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else {
    return false;
  }
  return !rest.empty() && rest.size() <= 260 && std::all_of(rest.begin(), rest.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
  });
}

// Reads one option with its value into result.options; false with result.error on a fault.
bool ApplyOption(std::string_view name, const std::optional<std::string>& value,
                 OptionParse& result) {
  // Returns false so that a branch can record its message and leave in one statement.
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return false;
  };
  // Only an absent value fails here. "--scale=" has a value, an empty one, and is left to the
  // check of the option itself.
  auto need_value = [&]() { return value ? true : fail(std::string(name) + " needs a value"); };
  for (const FlagOption& flag : kFlagOptions) {
    if (name != flag.name) continue;
    // Only the "=" form can bring a value to a flag, as in "--check=1": TakesValue does not know
    // the flags, so ParseOptions leaves the argument after one alone.
    if (value) return fail(std::string(name) + " takes no value");
    // The member operator .* binds more loosely than the dots, so this reads as the member of
    // result.options that flag.field points to.
    result.options.*flag.field = true;
    return true;
  }
  for (const FileOption& file : kFileOptions) {
    if (name != file.name) continue;
    if (!need_value()) return false;
    // An empty string in the field means "not given" to the conflict checks and to main, so an
    // empty name would make the option vanish without a word.
    if (value->empty()) return fail(std::string(name) + " needs a file name");
    result.options.*file.field = *value;
    return true;
  }
  for (const PathOption& path : kPathOptions) {
    if (name != path.name) continue;
    if (!need_value()) return false;
    if (value->empty()) return fail(std::string(name) + " needs a path");
    result.options.*path.field = *value;
    return true;
  }
  if (name == "--listen") {
    if (!need_value()) return false;
    if (!ParseListen(*value, result.options.listen_address, result.options.listen_port)) {
      return fail(
          "--listen needs ADDR:PORT (an IPv4 address, or an IPv6 address in brackets, "
          "and a port from 1 to 65535), not '" +
          MessageText(*value) + "'");
    }
    return true;
  }
  if (name == "--allow-origin") {
    if (!need_value()) return false;
    if (!IsOrigin(*value)) {
      return fail("--allow-origin needs an origin such as https://example.org:8443, not '" +
                  MessageText(*value) + "'");
    }
    // Added to a list rather than assigned, which is why MayRepeat lets this option come more than
    // once.
    result.options.allow_origins.push_back(*value);
    return true;
  }
  if (name == "--search-seats") {
    if (!need_value()) return false;
    const auto seats = ParseSeats(*value);
    if (!seats) {
      return fail(
          "--search-seats needs seat numbers from 1 to 8 separated by commas, each once, "
          "not '" +
          MessageText(*value) + "'");
    }
    result.options.search_seats = *seats;
    return true;
  }
  if (name == "--seed") {
    if (!need_value()) return false;
    const auto seed = ParseInteger(*value);
    if (!seed || !IsSeedInRange(*seed))
      return fail(RangeError(name, -kSeedLimit, kSeedLimit, *value));
    result.options.seed = *seed;
    return true;
  }
  if (name == "--join") {
    if (!need_value()) return false;
    // Refused here, so that a mistyped link never opens a window.
    const net::Parsed<net::SeatLink> link = net::ParseLink(*value);
    // The text may be either a seat's link or a server's root. JoinRoom in main.cpp parses it
    // again in the same order and uses the result without another test, so whatever neither parser
    // takes must be refused here. The reason shown is the one ParseLink gave.
    if (!link && !net::ParseServerRoot(*value))
      return fail(
          "--join needs a seat's link (http://HOST:PORT/#room=R&seat=S&token=T) or a server's "
          "address to make a room at (http://HOST:PORT/): " +
          link.refusal);
    result.options.join = *value;
    return true;
  }
  if (name == "--computers") {
    if (!need_value()) return false;
    // Stored before it is tested: an unknown name leaves the field empty, and the error then ends
    // the parse. When the option is not given at all, JoinRoom falls back on the rules' computer.
    result.options.computers = net::ComputersNamed(*value);
    if (result.options.computers) return true;
    return fail(
        "--computers needs rules (the rules' computer) or searching (the searching "
        "player), not '" +
        MessageText(*value) + "'");
  }
  if (name == "--lang") {
    if (!need_value()) return false;
    for (const LanguageName& language : kLanguageNames) {
      if (*value != language.name) continue;
      result.options.language = language.language;
      return true;
    }
    return fail("--lang needs ja (Japanese) or en (English), not '" + MessageText(*value) + "'");
  }
  for (const NumberOption& number : kNumberOptions) {
    if (name != number.name) continue;
    if (!need_value()) return false;
    const auto parsed = ParseInteger(*value);
    // Compared as 64-bit numbers before the cast to int. Where int has 32 bits, --scale 4294967297
    // would turn into 1 if it were narrowed first, and would pass.
    if (!parsed || *parsed < number.min || *parsed > number.max)
      return fail(RangeError(name, number.min, number.max, *value));
    result.options.*number.field = static_cast<int>(*parsed);
    return true;
  }
  // Stray words end up here too, because ParseOptions treats each argument that is not taken as a
  // value as an option's name.
  return fail("unknown option '" + MessageText(name) + "'");
}

// An option each of whose values counts, every time it is given.
bool MayRepeat(std::string_view name) {
  return name == "--allow-origin";
}

// Has to know every option that ApplyOption asks a value of. If one were left out, "--seed 5"
// would report that --seed needs a value, as the 5 would not be taken with it; "--seed=5" would
// still work. The tables are covered by the loops, so only options with a branch of their own are
// named here.
bool TakesValue(std::string_view name) {
  if (name == "--seed" || name == "--lang" || name == "--search-seats" || name == "--listen" ||
      name == "--allow-origin" || name == "--join" || name == "--computers")
    return true;
  for (const PathOption& path : kPathOptions)
    if (name == path.name) return true;
  for (const FileOption& file : kFileOptions)
    if (name == file.name) return true;
  for (const NumberOption& number : kNumberOptions)
    if (name == number.name) return true;
  return false;
}

// The searching player's options that make no sense together; "" when they hold.
std::string SearchConflict(const Options& options) {
  // Whether anything that only tunes the searching player was given, a budget of 0 included.
  const bool tuned = options.search_budget >= 0 || options.search_time != 0 ||
                     options.search_threads != 0 || options.rotate_seats;
  if (options.search_seats.empty() && tuned)
    return "--search-budget, --search-time, --search-threads and --rotate-seats need "
           "--search-seats";
  if (options.search_budget >= 0 && options.search_time != 0)
    return "--search-budget and --search-time both bound a decision: give one of them";
  if (options.rotate_seats && options.simulate == 0)
    return "--rotate-seats moves the searching seats from game to game: it needs --simulate";
  // With --simulate, --players 4 and --search-seats 6, seat 6 is beyond the 4 seats and is
  // refused. Without --players the games have 8 seats, which ParseSeats already keeps to.
  const int players = options.players != 0 ? options.players : kDefaultSimulatedPlayers;
  for (const int seat : options.search_seats) {
    if (options.simulate != 0 && seat > players) {
      return "--search-seats names seat " + std::to_string(seat) + " of simulated games of " +
             std::to_string(players) + " seats";
    }
  }
  return "";
}

// As many symbolic links as the system follows in one path before it gives up.
constexpr int kMostLinksFollowed = 40;

// `path` with every link on the way that leads somewhere followed, and normalised; as it
// stands, normalised, when it cannot be looked at (a link that goes round).
std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code error;
  // weakly_canonical follows the links in the part of the path that exists and only normalises the
  // rest, so it also works for a file that has yet to be made.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? path.lexically_normal() : resolved;
}

// The file that writing to `name` makes or replaces: its absolute path with every symbolic
// link followed, the last one too when it leads nowhere yet (a dangling link is written
// through, and its target is created).
std::filesystem::path WrittenPath(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Made absolute first, so that "out.txt" and the full path of the same file compare equal.
  fs::path path = Resolved(fs::absolute(name, error));
  // The bound ends the walk for links that lead round to each other.
  for (int link = 0; link < kMostLinksFollowed; ++link) {
    // symlink_status looks at the link itself and not at what it leads to. If /tmp/out links to a
    // missing "new", the first pass turns the path into /tmp/new, and the second finds no link
    // there and stops.
    if (!fs::is_symlink(fs::symlink_status(path, error))) break;
    const fs::path target = fs::read_symlink(path, error);
    // A link that cannot be read leaves the path as far as it was followed.
    if (error) break;
    // A target that is absolute replaces the folder it is joined to.
    path = Resolved(path.parent_path() / target);
  }
  return path;
}

// Whether two file names name one file: the same path once every link on the way is
// followed (a dangling one too), or one existing file under two names (a hard link). A device
// or a pipe is written as a stream and loses nothing when two options write to it (--trace
// /dev/stdout).
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(a, error);
  // Looking at `a` is enough: if both names lead to one device, `a` has that status too. A file
  // that does not exist yet goes on to the comparison of paths.
  if (fs::exists(status) && !fs::is_regular_file(status)) return false;
  // The paths settle the case of files yet to be made, for which equivalent can only give false.
  // equivalent adds hard links, whose paths differ.
  return WrittenPath(a) == WrittenPath(b) || fs::equivalent(a, b, error);
}

// Two file options naming one file where the program writes at least one of them, which
// would lose what the other wrote or was to read; "" when every such file is its own. A saved
// game loaded with --load-state may be saved on in its own file.
std::string SharedFile(const Options& options) {
  for (std::size_t i = 0; i < std::size(kFileOptions); ++i) {
    const FileOption& first = kFileOptions[i];
    const std::string& first_path = options.*first.field;
    // "-" as the script is standard input and no file, so it cannot clash with a file that happens
    // to have that name.
    if (first_path.empty() || (first.field == &Options::script && first_path == "-")) continue;
    for (std::size_t j = i + 1; j < std::size(kFileOptions); ++j) {
      const FileOption& second = kFileOptions[j];
      const std::string& second_path = options.*second.field;
      // Two options that only read, such as --script and --replay, may share a file. --record and
      // --log may not: main opens both with truncation, and each would write over the other.
      if (second_path.empty() || (!first.written && !second.written)) continue;
      if (second.field == &Options::load_state && first.field == &Options::save) continue;
      if (SameFile(first_path, second_path)) {
        return std::string(first.name) + " and " + std::string(second.name) +
               " name the same file: give each a file of its own";
      }
    }
  }
  return "";
}

// Whether the options ask for something of a game this process plays or serves itself: a
// script, its dumps and recordings, a save, a seed, a simulation, a setup, a server.
bool NamesAGameOfItsOwn(const Options& options) {
  // --scale, --fullscreen, --text-dump and --screenshot are left out because --join and --host
  // both allow them. The searching player's values are left out for --host, and JoinConflict adds
  // them itself. A field added here is refused with both options.
  return options.headless || !options.script.empty() || !options.colour_dump.empty() ||
         !options.trace.empty() || !options.state_dump.empty() || !options.record.empty() ||
         !options.log.empty() || !options.replay.empty() || !options.save.empty() ||
         !options.load_state.empty() || options.resume || options.seed || options.simulate != 0 ||
         options.players != 0 || options.level != 0 || options.jobs != 0 || options.check ||
         options.signature || options.undrawn || options.rotate_seats || options.serve;
}

// A seat of a server's room is the server's game: the window shows its board, and only the
// window's own options and the dumps of the last board it showed go with it.
std::string JoinConflict(const Options& options) {
  // The language is judged by its value, so an explicit "--lang ja" passes as if it had not been
  // given. options.host is part of the test because Conflict sends --host together with --join
  // here to be refused.
  const bool others = NamesAGameOfItsOwn(options) || !options.search_seats.empty() ||
                      options.search_budget >= 0 || options.search_time != 0 ||
                      options.search_threads != 0 || options.language != Language::kJapanese ||
                      options.host;
  return others ? "--join plays a seat of the server's game in the window: it takes only "
                  "--scale, --fullscreen, --text-dump and --screenshot (and, making a room, "
                  "--computers)"
                : "";
}

// --host is a server and the window of its host's seat: the server's options and the window's.
std::string HostConflict(const Options& options) {
  if (NamesAGameOfItsOwn(options))
    return "--host serves the rooms and plays its host's seat in the window: it takes only "
           "--lang, the server's options, the searching player's, --computers and --scale, "
           "--fullscreen, --text-dump and --screenshot";
  if (options.tls_cert.empty() != options.tls_key.empty())
    return "--tls-cert and --tls-key go together: give both or neither";
  return "";
}

// The server's options that make no sense together or without it; "" when they hold.
std::string ServerConflict(const Options& options) {
  // The number fields count as given from 0 upwards, so that a --grace of 0 is noticed too.
  const bool server_value = !options.listen_address.empty() || !options.state_dir.empty() ||
                            options.grace >= 0 || options.room_idle >= 0 ||
                            !options.web_root.empty() || !options.tls_cert.empty() ||
                            !options.tls_key.empty() || !options.allow_origins.empty() ||
                            options.max_connections >= 0 || options.rooms_per_address >= 0;
  if (!options.serve)
    return server_value ? "--listen, --state-dir, --grace, --room-idle, --max-connections, "
                          "--rooms-per-address, --web-root, --tls-cert, --tls-key and "
                          "--allow-origin need --serve or --host"
                        : "";
  if (options.tls_cert.empty() != options.tls_key.empty())
    return "--tls-cert and --tls-key go together: give both or neither";
  // --players, --level, --jobs and the other values of a simulation are not listed: with --serve
  // they pass here and are refused further on in Conflict, which finds that they need --simulate.
  const bool game_value =
      options.headless || options.fullscreen || options.scale != 0 || !options.script.empty() ||
      !options.text_dump.empty() || !options.colour_dump.empty() || !options.screenshot.empty() ||
      !options.trace.empty() || !options.state_dump.empty() || !options.record.empty() ||
      !options.log.empty() || !options.replay.empty() || !options.save.empty() ||
      !options.load_state.empty() || options.resume || options.seed || options.simulate != 0;
  return game_value ? "--serve runs the games of its rooms: it takes only --lang, the server's "
                      "and the searching player's options"
                    : "";
}

// --computers chooses for a room this process makes: --host's, or --join's at a server's root.
std::string ComputersConflict(const Options& options) {
  // A --join value counts as making a room only if ParseServerRoot accepts it. With --host the
  // join text is not looked at here.
  const bool makes_room = options.host || net::ParseServerRoot(options.join);
  return options.computers && !makes_room
             ? "--computers chooses who plays the computer seats of a new room: it needs --host "
               "or --join with a server's address"
             : "";
}

// Options that make no sense together; "" when the combination holds.
std::string Conflict(const Options& options) {
  if (std::string computers = ComputersConflict(options); !computers.empty()) return computers;
  // --host returns at this point, before SearchConflict is asked, so --search-budget needs no
  // --search-seats beside it.
  if (options.host) return options.join.empty() ? HostConflict(options) : JoinConflict(options);
  if (!options.join.empty()) {
    const std::string join = JoinConflict(options);
    // JoinConflict has already refused --serve, so what ServerConflict can still find here is a
    // server's option without a server.
    return join.empty() ? ServerConflict(options) : join;
  }
  if (const std::string search = SearchConflict(options); !search.empty()) return search;
  if (const std::string serve = ServerConflict(options); !serve.empty()) return serve;
  if (!options.script.empty() && !options.headless)
    return "--script drives the headless mode only: add --headless";
  if (options.headless && (options.scale != 0 || options.fullscreen))
    return "--scale and --fullscreen set up the window: --headless takes neither";
  // Comes after the checks that look at the options alone, as this one may have to ask the file
  // system.
  if (std::string shared = SharedFile(options); !shared.empty()) return shared;
  if (!options.replay.empty() && (options.headless || !options.record.empty()))
    return "--replay shows a recording in the window: it takes neither --headless nor --record";
  const bool loads = options.resume || !options.load_state.empty();
  if (options.resume && !options.load_state.empty())
    return "--resume and --load-state both say where the game starts: give one of them";
  // main refuses the seed line of a --script with a loaded game for the same reason; that line is
  // not known until the script is read.
  if (loads && options.seed)
    return "a loaded game goes on with its own random sequence: --resume and --load-state take "
           "no --seed";
  if (loads && (!options.record.empty() || !options.replay.empty()))
    return "a recording plays from the title: --record and --replay take neither --resume nor "
           "--load-state";
  if (!options.save.empty() && !options.replay.empty())
    return "--replay only watches a recording and saves nothing: it takes no --save";
  // --seed is not among these, since a game in the window takes one too.
  const bool simulation_value = options.players != 0 || options.level != 0 || options.jobs != 0 ||
                                options.check || options.signature || options.undrawn;
  // Without --simulate the checks end here; what follows concerns simulations only.
  if (options.simulate == 0)
    return simulation_value
               ? "--players, --level, --jobs, --check, --signature and --undrawn need --simulate"
               : "";
  const bool program_value =
      options.headless || options.fullscreen || options.scale != 0 || !options.script.empty() ||
      !options.text_dump.empty() || !options.colour_dump.empty() || !options.screenshot.empty() ||
      !options.trace.empty() || !options.state_dump.empty() || !options.record.empty() ||
      !options.log.empty() || !options.replay.empty() || !options.save.empty() || loads;
  return program_value ? "--simulate plays its own games without a window: it takes only "
                         "--players, --level, --seed, --jobs, --check, --signature, --lang, "
                         "--undrawn and the searching player's options"
                       : "";
}

}  // namespace

// Expects the arguments without the program's name. It stops at the first fault, so "--scale 99
// --help" reports the scale, while "--help --scale 99" gives the help. The action is set only for
// help, version and errors; otherwise it keeps its initial value.
OptionParse ParseOptions(const std::vector<std::string>& args) {
  OptionParse result;
  // A second value for an option would silently replace the first.
  std::vector<std::string_view> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    // Seen only where a name is expected: in "--trace --help" the second word has already been
    // taken as the file name.
    if (name == "--help" || name == "--version") {
      result.action = name == "--help" ? OptionParse::Action::kHelp : OptionParse::Action::kVersion;
      return result;
    }
    std::optional<std::string> value;
    // Splits at the first "=", so "--save=a=b" gives the value "a=b". The value has to be copied
    // out before the name is cut short, because both come from the same view.
    if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    } else if (TakesValue(name) && i + 1 < args.size()) {
      // Taken whatever it looks like, because "--seed -5" has to work. So "--scale --host" is
      // refused as a bad number rather than read as two options. When no argument is left, the
      // value stays absent and ApplyOption says that one is needed.
      value = args[++i];
    }
    // Compares names after the split, so "--scale=2 --scale 3" is caught although the two are
    // written differently.
    if (!MayRepeat(name) && std::find(given.begin(), given.end(), name) != given.end()) {
      result.error = std::string(name) + " is given twice: give it once";
      result.action = OptionParse::Action::kError;
      return result;
    }
    // The list holds views into args, which stays unchanged for the whole call.
    given.push_back(name);
    if (!ApplyOption(name, value, result)) {
      result.action = OptionParse::Action::kError;
      return result;
    }
  }
  result.error = Conflict(result.options);
  if (!result.error.empty()) result.action = OptionParse::Action::kError;
  return result;
}

// Only the default look-ahead budget comes from the code. The other bounds and defaults are typed
// into the text, so a change to a table above has to be repeated here.
std::string UsageText() {
  std::string text =
      "usage: zarubatosu [options]\n"
      "  --seed N           seed the game with N instead of a random seed\n"
      "  --scale N          magnify the board N times (1 to 16)\n"
      "  --fullscreen       start in full screen\n"
      "  --lang L           the language of the board: ja (Japanese, the default) or en\n"
      "                     (English)\n"
      "  --headless         run without a window, driven by a script\n"
      "  --script FILE      the event script of the headless mode (- reads standard input,\n"
      "                     one line whenever the program waits)\n"
      "  --text-dump FILE   at the end, write the text layer\n"
      "  --colour-dump FILE at the end, write the text colours\n"
      "  --screenshot FILE  at the end, write the board as a PNG\n"
      "  --trace FILE       append the screen at every wait that takes an event\n"
      "  --state-dump FILE  at the end, write the game state as JSON; with --trace, a line\n"
      "                     of it follows each traced screen\n"
      "  --record FILE      write the game as it goes as a script that replays it\n"
      "  --log FILE         write the battle log, one line for each thing that happens\n"
      "  --replay FILE      watch a recorded script in the window\n"
      "  --save FILE        save the game at every turn start to FILE (the window saves\n"
      "                     to $XDG_STATE_HOME/zarubatosu/game.json without it)\n"
      "  --resume           go on with the saved game (--save's FILE or the window's file)\n"
      "                     at the start of its turn; without one, a new game starts\n"
      "  --load-state FILE  start at the turn start a saved game's FILE describes\n"
      "  --simulate N       play N games of computers only, without a window, and print\n"
      "                     what happened; with --seed S, game k has the seed S + k - 1\n"
      "  --players K        the seats of each simulated game (4 to 8, default 8)\n"
      "  --level L          their temperament level (1 to 9, default 5)\n"
      "  --jobs J           simulate on J threads (default: one per core)\n"
      "  --check            check the game's invariants after every operation\n"
      "  --signature        print one value over the whole course of the games\n"
      "  --undrawn          play the simulated games without drawing the board\n"
      "  --search-seats S   the searching player takes the computer seats S (2,5): it looks\n"
      "                     ahead at every decision\n"
      "  --search-budget N  look-aheads per decision (default ";
  // Appended, not joined with +, which GCC 12 optimising under the sanitizers takes for an
  // overlapping copy.
  text += std::to_string(SearchSettings::kDefaultBudget);
  text +=
      "; 0 looks none ahead)\n"
      "  --search-time MS   a time limit per decision instead of the budget\n"
      "  --search-threads J look ahead on J threads (default 1); the game stays the same\n"
      "  --rotate-seats     with --simulate: the searching seats move one seat on each game\n"
      "  --serve            host games over the network: serve the page and the rooms\n"
      "  --listen ADDR:PORT listen there (default 127.0.0.1:8080; [::1]:8080 for IPv6)\n"
      "  --state-dir DIR    keep every room's game in DIR and bring the rooms back on start\n"
      "  --grace SECONDS    how long a person seat may be away before the computer plays it\n"
      "                     (default 60)\n"
      "  --room-idle SECONDS\n"
      "                     close a room no client has been in for so long (default 600)\n"
      "  --max-connections N\n"
      "                     connections open at once, all clients together (default 1024)\n"
      "  --rooms-per-address N\n"
      "                     rooms made from one address on the server at once (default 16)\n"
      "  --web-root DIR     the browser build's files (default: build/web beside the\n"
      "                     program's build, as scripts/web builds it)\n"
      "  --tls-cert FILE    serve HTTPS and WSS with this certificate chain (PEM)\n"
      "  --tls-key FILE     and this private key (PEM)\n"
      "  --allow-origin ORIGIN\n"
      "                     pages of ORIGIN (https://example.org) may connect too; may be\n"
      "                     given more than once\n"
      "  --join URL         play the seat of a server's room that the link URL invites to,\n"
      "                     in the window (http://HOST:PORT/#room=R&seat=S&token=T); a\n"
      "                     server's address (http://HOST:PORT/) makes a room there\n"
      "  --host             serve (on 127.0.0.1:8080 unless --listen says), make a room and\n"
      "                     play its host's seat in the window: one command hosts a game\n"
      "  --computers C      who plays the computer seats of the room --host or --join\n"
      "                     makes: rules (the rules' computer, the default) or searching\n"
      "                     (the searching player)\n"
      "  --help             print this text\n"
      "  --version          print the version\n";
  return text;
}

// A status means that the program should end with it, and nothing means that the run may go on.
// Help and version go to `out` with status 0, a fault goes to `err` with the caller's hint on the
// same line.
std::optional<int> StatusBeforeRun(const OptionParse& parsed, std::ostream& out, std::ostream& err,
                                   std::string_view error_hint) {
  // Without a default label, a compiler that warns about unhandled enumerators will point here
  // when a new action is added.
  switch (parsed.action) {
    case OptionParse::Action::kHelp:
      out << UsageText();
      return 0;
    case OptionParse::Action::kVersion:
      out << kVersionText << "\n";
      return 0;
    case OptionParse::Action::kError:
      err << "zarubatosu: " << parsed.error << error_hint << "\n";
      return kUsageStatus;
    case OptionParse::Action::kRun:
      break;
  }
  return std::nullopt;
}
