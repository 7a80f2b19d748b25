#include "display/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <utility>

#include "common/message_text.h"
#include "display/board_surface.h"
#include "display/font.h"

namespace display {
namespace {

constexpr std::string_view kBlankChars = " \t";

// A line's fault as a message: "line N: why".
std::string AtLine(std::int64_t number, std::string_view why) {
  return "line " + std::to_string(number) + ": " + std::string(why);
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(kBlankChars) == std::string_view::npos;
}

std::string_view TrimLeft(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlankChars);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into the line, so they must not outlive its text.
  std::vector<std::string_view> words;
  for (line = TrimLeft(line); !line.empty(); line = TrimLeft(line)) {
    const std::size_t end = std::min(line.find_first_of(kBlankChars), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

// Whether the text is well-formed UTF-8 (decoding and encoding again gives it back).
bool IsWellFormedUtf8(std::string_view text) {
  std::string again;
  for (const char32_t code : DecodeUtf8(text))
    again += EncodeUtf8(code);
  return again == text;
}

// Off the board and unreadable are kept apart because ReadClick reports them with different
// messages.
enum class CoordinateRead { kOk, kOffBoard, kUnreadable };

// An integer word; one too large even for 64 bits is certainly off the board.
CoordinateRead ReadCoordinate(std::string_view word, int limit, int& value) {
  std::int64_t parsed = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, parsed);
  // This test comes before the overflow test because from_chars passes over all the digits even
  // when the number is too large. "99999999999999999999" therefore reaches the end and counts as
  // off the board, while "12x" stops at the x and is unreadable.
  if (ptr != end || word.empty()) return CoordinateRead::kUnreadable;
  if (ec == std::errc::result_out_of_range) return CoordinateRead::kOffBoard;
  if (ec != std::errc{}) return CoordinateRead::kUnreadable;
  // The limit is exclusive: with a limit of 10, 9 is accepted and 10 is off the board.
  if (parsed < 0 || parsed >= limit) return CoordinateRead::kOffBoard;
  value = static_cast<int>(parsed);
  return CoordinateRead::kOk;
}

// Either the event is set or the error is, never both.
struct LineRead {
  std::optional<InputEvent> event;
  std::string error;  // without the "line N: " prefix
};

LineRead CannotRead(std::string_view line) {
  return LineRead{std::nullopt, "cannot read '" + MessageText(line) + "'"};
}

LineRead ReadClick(std::string_view line, const std::vector<std::string_view>& words) {
  if (words.size() != 3) return CannotRead(line);
  InputEvent event;
  event.type = InputEvent::Type::kClick;
  const CoordinateRead x = ReadCoordinate(words[1], kBoardWidth, event.x);
  const CoordinateRead y = ReadCoordinate(words[2], kBoardHeight, event.y);
  // Both words are read before either is judged, so an unreadable word outweighs one off the
  // board: "click -1 x" cannot be read, while "click -1 0" is outside the board.
  if (x == CoordinateRead::kUnreadable || y == CoordinateRead::kUnreadable) {
    return CannotRead(line);
  }
  if (x == CoordinateRead::kOffBoard || y == CoordinateRead::kOffBoard) {
    return LineRead{std::nullopt, "click outside the board"};
  }
  return LineRead{event, {}};
}

// The words for keys that type no character.
constexpr std::array<std::string_view, 23> kNonCharacterKeys = {
    "escape",   "tab", "shift+tab", "delete", "insert", "home", "end", "pageup",
    "pagedown", "up",  "down",      "left",   "right",  "f3",   "f4",  "f5",
    "f6",       "f7",  "f8",        "f9",     "f10",    "f11",  "f12"};

bool IsNonCharacterKey(std::string_view word) {
  return std::find(kNonCharacterKeys.begin(), kNonCharacterKeys.end(), word) !=
         kNonCharacterKeys.end();
}

// The keys among them that move the keyboard's focus.
InputEvent::Named NamedKeyOf(std::string_view word) {
  using Named = InputEvent::Named;
  constexpr std::array<std::pair<std::string_view, Named>, 7> kNamed = {
      {{"tab", Named::kTab},
       {"shift+tab", Named::kShiftTab},
       {"left", Named::kLeft},
       {"right", Named::kRight},
       {"up", Named::kUp},
       {"down", Named::kDown},
       {"escape", Named::kEscape}}};
  for (const auto& [name, named] : kNamed) {
    if (word == name) return named;
  }
  return Named::kOther;
}

// `key C`: the character follows the one blank after the word, so "key  " is the blank key.
LineRead ReadKey(std::string_view line, std::string_view argument) {
  InputEvent event;
  event.type = InputEvent::Type::kKeys;
  if (IsNonCharacterKey(argument)) {
    event = NonCharacterKeyEvent(NamedKeyOf(argument));
  } else if (argument == "enter") {
    event.keys.emplace_back(kEnterKey);
  } else if (argument == "backspace") {
    event.keys.emplace_back(kBackspaceKey);
  } else if (IsWellFormedUtf8(argument) && DecodeUtf8(argument).size() == 1) {
    event.keys.emplace_back(argument);
  } else {
    return CannotRead(line);
  }
  return LineRead{event, {}};
}

// "type ab" becomes one event with three keys, a, b and enter, which are handed over together. An
// empty text gives enter alone.
LineRead ReadType(std::string_view line, std::string_view text) {
  if (!IsWellFormedUtf8(text)) return CannotRead(line);
  InputEvent event;
  event.type = InputEvent::Type::kKeys;
  for (const char32_t code : DecodeUtf8(text))
    event.keys.push_back(EncodeUtf8(code));
  event.keys.emplace_back(kEnterKey);
  return LineRead{event, {}};
}

InputEvent FunctionKeyEvent(int key) {
  InputEvent event;
  event.type = InputEvent::Type::kFunctionKey;
  event.function_key = key;
  return event;
}

// One line that is neither blank nor a comment.
LineRead ReadLine(std::string_view line) {
  const std::string_view command = TrimLeft(line);
  const std::vector<std::string_view> words = Words(command);
  const std::string_view word = words.front();
  // The argument of key and type is everything after the blank that ends the word.
  const std::string_view rest =
      command.size() > word.size() ? command.substr(word.size() + 1) : std::string_view{};
  // Only a blank starts an argument, not a tab. Just one is taken off, so further blanks belong to
  // the text: "type" with two blanks before "a" types a blank first.
  const bool has_argument = command.size() > word.size() && command[word.size()] == ' ';
  if (word == "click") return ReadClick(line, words);
  if (word == "key" && has_argument) return ReadKey(line, rest);
  // A bare "type" is allowed and presses enter, whereas a bare "key" names no key and falls
  // through to the refusal.
  if (word == "type" && (has_argument || command.size() == word.size())) {
    return ReadType(line, rest);
  }
  if (words.size() == 1 && word == "f1") return LineRead{FunctionKeyEvent(1), {}};
  if (words.size() == 1 && word == "f2") return LineRead{FunctionKeyEvent(2), {}};
  if (words.size() == 1 && word == "close") {
    InputEvent event;
    event.type = InputEvent::Type::kClose;
    return LineRead{event, {}};
  }
  return CannotRead(line);
}

// `seed N`: a whole number, as --seed takes it.
std::optional<std::int64_t> ReadSeed(const std::vector<std::string_view>& words) {
  if (words.size() != 2) return std::nullopt;
  std::int64_t seed = 0;
  const char* end = words[1].data() + words[1].size();
  const auto [ptr, ec] = std::from_chars(words[1].data(), end, seed);
  // Both tests are needed: "12x" parses without an error but stops early, and a number beyond 64
  // bits reaches the end but reports an error.
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return seed;
}

// The placement word of a recorded line, taken off the line: "+ " or "pause ".
Placement TakePlacement(std::string_view& command) {
  if (command.starts_with("+ ")) {
    command.remove_prefix(2);
    return Placement::kWithPrevious;
  }
  // "pause key a" leaves "key a" for ReadLine and marks it as taken at a pause.
  if (command.starts_with("pause ") && !IsBlankLine(command.substr(6))) {
    command.remove_prefix(6);
    return Placement::kAtPause;
  }
  return Placement::kNext;
}

}  // namespace

ScriptLine ReadScriptLine(std::string_view line, std::int64_t number) {
  // Some editors start a UTF-8 file with a byte-order mark; it is no part of the first line.
  if (number == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  if (line.ends_with('\r')) line.remove_suffix(1);
  ScriptLine result;
  if (line.size() > kScriptLineLimit) {
    result.error = AtLine(number, "longer than " + std::to_string(kScriptLineLimit) + " bytes");
    return result;
  }
  if (IsBlankLine(line) || TrimLeft(line).starts_with('#')) return {};
  std::string_view command = TrimLeft(line);
  const std::vector<std::string_view> words = Words(command);
  if (words.front() == "seed") {
    result.seed = ReadSeed(words);
    if (!result.seed) result.error = AtLine(number, CannotRead(line).error);
    return result;
  }
  if (words.size() == 1 && words.front() == "pause") {
    result.pause_runs_out = true;
    return result;
  }
  result.placement = TakePlacement(command);
  LineRead read = ReadLine(command);
  if (!read.event) {
    // The line as written, not the event without its placement word.
    if (read.error.starts_with("cannot read")) read = CannotRead(line);
    result.error = AtLine(number, read.error);
    return result;
  }
  result.event = std::move(read.event);
  return result;
}

bool GetScriptLine(std::istream& in, std::string& line) {
  line.clear();
  char c = 0;
  // Bounds the memory one line can take. The two extra bytes leave room for a CR and for one byte
  // too many, so a cut line is still over the limit after ReadScriptLine removes a CR. The rest of
  // such a line stays in the stream, so a caller must stop at the error and not read on.
  while (line.size() < kScriptLineLimit + 2 && in.get(c)) {
    if (c == '\n') return true;
    line += c;
  }
  // A last line without a newline still counts; an empty one at the end of the stream means there
  // is nothing more.
  return !line.empty();
}

namespace {

// Takes the lines of a script file one after another into its events, placings and seed.
class ScriptCollector {
 public:
  // False once a line is refused: the parse then holds the error and nothing else.
  bool Take(std::string_view line);
  // Moves the parse out, so the collector is finished with after this call.
  ScriptParse Result() && { return std::move(parse_); }

 private:
  // Drops everything gathered so far and returns false, so that Take can return its result
  // directly.
  bool Fail(std::string error);

  ScriptParse parse_;
  std::int64_t number_ = 0;
  // Pauses that have run out since the last event; the next event carries them in its placing.
  int pauses_ = 0;
  std::size_t presses_ = 0;  // the events, a typed line counting each of its keys
};

bool ScriptCollector::Fail(std::string error) {
  parse_ = ScriptParse{};
  parse_.error = std::move(error);
  return false;
}

bool ScriptCollector::Take(std::string_view line) {
  // Blank lines and comments count too, which keeps the number in a message equal to the line's
  // place in the file.
  if (++number_ > static_cast<std::int64_t>(kScriptFileLineLimit))
    return Fail(AtLine(
        number_, "a script file has at most " + std::to_string(kScriptFileLineLimit) + " lines"));
  ScriptLine read = ReadScriptLine(line, number_);
  if (!read.error.empty()) return Fail(std::move(read.error));
  if (read.seed) {
    if (parse_.seed) return Fail(AtLine(number_, "a second seed line"));
    if (!parse_.events.empty())
      return Fail(AtLine(number_, "the seed line must come before the first event"));
    parse_.seed = read.seed;
  }
  if (read.pause_runs_out) ++pauses_;
  if (!read.event) return true;
  // A '+' event shares the block point of the event before it, so it needs such an event, and no
  // pause may have run out between the two.
  if (read.placement == Placement::kWithPrevious && (parse_.events.empty() || pauses_ > 0))
    return Fail(AtLine(number_, "a '+' line must follow the event it comes with"));
  // A click or a function key has no keys and counts as one; "type ab" counts as three.
  presses_ += std::max<std::size_t>(read.event->keys.size(), 1);
  if (presses_ > kScriptEventLimit)
    return Fail(AtLine(number_, "a script file holds at most " + std::to_string(kScriptEventLimit) +
                                    " events (a typed line counts each of its keys)"));
  parse_.events.push_back(std::move(*read.event));
  // Events and placings grow together and are matched by index, as ReplayBackend reads them. Two
  // "pause" lines before "key a" give its placing a count of 2, and the count then starts again
  // from zero.
  parse_.placings.push_back(Placing{read.placement, pauses_});
  pauses_ = 0;
  return true;
}

}  // namespace

ScriptParse ParseScript(std::string_view text) {
  ScriptCollector collector;
  while (!text.empty()) {
    // A newline ends a line and does not begin another: "a\nb\n" gives two lines, not three, and
    // an empty text gives none.
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (!collector.Take(text.substr(0, end))) break;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return std::move(collector).Result();
}

ScriptParse ParseScript(std::istream& in) {
  ScriptCollector collector;
  // Reading stops at the first refused line, so whatever follows it stays unread in the stream.
  for (std::string line; GetScriptLine(in, line);)
    if (!collector.Take(line)) break;
  return std::move(collector).Result();
}

}  // namespace display
