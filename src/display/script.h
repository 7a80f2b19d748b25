// The event scripts of the headless mode: one event a line.
//   click X Y        a left click at board pixel (X, Y)
//   key C            one character C, or the words enter / backspace
//   key NAME         a key that types no character: escape, tab, delete, insert, home, end,
//                    pageup, pagedown, up, down, left, right, f3 ... f12
//   type TEXT        each character of TEXT, then Enter
//   f1, f2           a function key
//   close            the window is closed
// Blank lines and lines starting with '#' are skipped. A recording adds lines that place its
// events where the window took them:
//   seed N           the game's seed; before the first event, at most once
//   + LINE           the event of LINE comes with the one before, at the same block point
//   pause LINE       the event of LINE is handed over at a pause too, not only at a wait
//   pause            a pause runs out here: the next pause takes this line and ends
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/backend.h"

namespace display {

// Where an event of a script is handed over.
enum class Placement {
  kNext,          // at the next wait (a function key also at the next pause)
  kAtPause,       // at the next pause or wait
  kWithPrevious,  // at the block point of the event before, after it
};

// How an event of a script is handed over: its placement, and how many pauses run out
// before it (the `pause` lines written before it).
struct Placing {
  Placement placement = Placement::kNext;
  int pauses_before = 0;
};

struct ScriptParse {
  std::vector<InputEvent> events;
  std::vector<Placing> placings;     // one for each event
  std::optional<std::int64_t> seed;  // the seed line
  std::string error;  // "line N: ..." when a line cannot be read; events then holds none
};

// The longest line a script may have, without its line end. Scripts are read a line at a
// time, and no more of a line is read than it takes to know that it is too long.
inline constexpr std::size_t kScriptLineLimit = 4096;
// A script file is read whole before the game starts and held while it plays: it may have at
// most this many lines, and at most this many events, a typed line counting each of its keys.
inline constexpr std::size_t kScriptFileLineLimit = 10'000'000;
inline constexpr std::size_t kScriptEventLimit = 2'000'000;

// The events of a whole script; a line that is too long, or a script beyond the limits of a
// file, is an error as an unreadable line is.
ScriptParse ParseScript(std::string_view text);
ScriptParse ParseScript(std::istream& in);

// Reads the next line of `in` into `line`, without its newline, like std::getline, but stops
// after kScriptLineLimit + 2 bytes of a line (room for a carriage return, and one byte more
// to tell that it is too long), so that an endless line never fills the memory; false at the
// end of the input.
bool GetScriptLine(std::istream& in, std::string& line);

// One line of a script, numbered from 1, without its newline: no event and no error for a
// blank line or a comment. Outside text quoted in the error is shown as MessageText shows it.
struct ScriptLine {
  std::optional<InputEvent> event;
  Placement placement = Placement::kNext;
  bool pause_runs_out = false;       // a `pause` line alone
  std::optional<std::int64_t> seed;  // a seed line
  std::string error;                 // "line N: ..." when the line cannot be read
};

// A UTF-8 byte-order mark at the start of line 1 is skipped, as in a saved game's file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
ScriptLine ReadScriptLine(std::string_view line, std::int64_t number);

// Thrown where a script read line by line meets a line it cannot read; what() is the
// "line N: ..." of ScriptLine.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace display
