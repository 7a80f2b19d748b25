// The event scripts of the headless mode: one event a line.
//   click X Y        a left click at board pixel (X, Y)
//   key C            one character C, or the words enter / backspace
//   key NAME         a key that types no character: escape, tab, delete, insert, home, end,
//                    pageup, pagedown, up, down, left, right, f3 ... f12
//   type TEXT        each character of TEXT, then Enter
//   f1, f2           a function key
//   close            the window is closed
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/backend.h"

namespace display {

struct ScriptParse {
  std::vector<InputEvent> events;
  std::string error;  // "line N: ..." when a line cannot be read; events then holds none
};

ScriptParse ParseScript(std::string_view text);

// One line of a script, numbered from 1, without its newline: no event and no error for a
// blank line or a comment.
struct ScriptLine {
  std::optional<InputEvent> event;
  std::string error;  // "line N: ..." when the line cannot be read
};

ScriptLine ReadScriptLine(std::string_view line, int number);

// Thrown where a script read line by line meets a line it cannot read; what() is the
// "line N: ..." of ScriptLine.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace display
