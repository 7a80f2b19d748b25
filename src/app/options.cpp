/*
 * Reads the arguments from left to right into an Options, stopping at the first fault or at a
 * request for help or the version. ParseOptions splits each argument into a name and perhaps a
 * value, using TakesValue to decide whether the next argument belongs to it, and ApplyOption
 * checks and stores the pair. When an option is repeated, the last value stands.
 */
#include "app/options.h"

#include <charconv>
#include <string_view>

namespace {

// The options that take a file name.
struct FileOption {
  std::string_view name;
  // A pointer to member lets one loop store whichever file name matched; TakesValue walks the same
  // table, so a new row serves both.
  std::string Options::*field;
};
constexpr FileOption kFileOptions[] = {
    {"--script", &Options::script},
    {"--text-dump", &Options::text_dump},
    {"--colour-dump", &Options::colour_dump},
    {"--screenshot", &Options::screenshot},
    {"--trace", &Options::trace},
    {"--state-dump", &Options::state_dump},
};

struct FlagOption {
  std::string_view name;
  bool Options::*field;
};
constexpr FlagOption kFlagOptions[] = {
    {"--headless", &Options::headless},
    {"--fullscreen", &Options::fullscreen},
};

// The error text of --scale and the usage text spell this limit out as 16 and must change with it.
constexpr int kMaxScale = 16;

// A whole decimal number filling all of text, or nothing.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // A minus sign is accepted, but a plus sign or leading blank is not. A number too large for 64
  // bits sets error, and "12x" stops at the x, short of end.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Reads one option with its value into result.options; false with result.error on a fault.
bool ApplyOption(std::string_view name, const std::optional<std::string>& value,
                 OptionParse& result) {
  // Returning false lets a caller store the message and leave in one statement.
  auto fail = [&result](std::string message) {
    result.error = std::move(message);
    return false;
  };
  // Must be passed before value is dereferenced, as it may be empty.
  auto need_value = [&]() { return value ? true : fail(std::string(name) + " needs a value"); };
  for (const FlagOption& flag : kFlagOptions) {
    if (name != flag.name) continue;
    // This refuses "--headless=1"; in "--headless 1" the 1 is an argument of its own and fails as
    // an unknown option.
    if (value) return fail(std::string(name) + " takes no value");
    result.options.*flag.field = true;
    return true;
  }
  for (const FileOption& file : kFileOptions) {
    if (name != file.name) continue;
    if (!need_value()) return false;
    // "--trace=" arrives as a value that is present but empty, and main takes an empty name to
    // mean that the option was not given.
    if (value->empty()) return fail(std::string(name) + " needs a file name");
    result.options.*file.field = *value;
    return true;
  }
  if (name == "--seed") {
    if (!need_value()) return false;
    const auto seed = ParseInteger(*value);
    if (!seed) return fail("--seed needs a whole number, not '" + *value + "'");
    result.options.seed = *seed;
    return true;
  }
  if (name == "--scale") {
    if (!need_value()) return false;
    const auto scale = ParseInteger(*value);
    // The range is tested on the 64-bit number, so the cast to int below cannot lose digits.
    if (!scale || *scale < 1 || *scale > kMaxScale)
      return fail("--scale needs a whole number from 1 to 16, not '" + *value + "'");
    result.options.scale = static_cast<int>(*scale);
    return true;
  }
  return fail("unknown option '" + std::string(name) + "'");
}

// An option with a value that is absent here still works as "--name=5", but "--name 5" fails for
// want of a value.
bool TakesValue(std::string_view name) {
  if (name == "--seed" || name == "--scale") return true;
  for (const FileOption& file : kFileOptions)
    if (name == file.name) return true;
  return false;
}

}  // namespace

OptionParse ParseOptions(const std::vector<std::string>& args) {
  OptionParse result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    // Options after this one are not looked at, but a fault before it has already been returned.
    if (name == "--help" || name == "--version") {
      result.action = name == "--help" ? OptionParse::Action::kHelp : OptionParse::Action::kVersion;
      return result;
    }
    std::optional<std::string> value;
    if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      // The value is copied before name is shortened. The split is at the first equals sign, so
      // "--trace=a=b" names the file "a=b".
      value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    } else if (TakesValue(name) && i + 1 < args.size()) {
      // The next argument is taken even if it begins with dashes: "--trace --headless" traces to a
      // file called "--headless".
      value = args[++i];
    }
    if (!ApplyOption(name, value, result)) {
      result.action = OptionParse::Action::kError;
      return result;
    }
  }
  // Tested after the loop so that --script and --headless may come in either order.
  if (!result.options.script.empty() && !result.options.headless) {
    result.action = OptionParse::Action::kError;
    result.error = "--script drives the headless mode only: add --headless";
  }
  return result;
}

std::string UsageText() {
  return "usage: zarubatosu [options]\n"
         "  --seed N           seed the game with N instead of the clock's seconds\n"
         "  --scale N          magnify the board N times (1 to 16)\n"
         "  --fullscreen       start in full screen\n"
         "  --headless         run without a window, driven by a script\n"
         "  --script FILE      the event script of the headless mode (- reads standard input,\n"
         "                     one line whenever the program waits)\n"
         "  --text-dump FILE   at the end, write the text layer\n"
         "  --colour-dump FILE at the end, write the text colours\n"
         "  --screenshot FILE  at the end, write the board as a PNG\n"
         "  --trace FILE       append the screen at every wait that takes an event\n"
         "  --state-dump FILE  at the end, write the game state as JSON; with --trace, a line\n"
         "                     of it follows each traced screen\n"
         "  --help             print this text\n"
         "  --version          print the version\n";
}
