/*
 * Checks how script text becomes input events and which error is reported when it cannot. Most
 * tests pass text to ParseScript and turn the events back into short strings, so that expected
 * results read like the script itself. A script is taken whole or not at all: an error names the
 * first bad line, and no events come with it. Input read from a stream is held to the same rules
 * on the byte order mark and on line length.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/headless_backend.h"
#include "display/script.h"

namespace display {
namespace {

// An event as one comparable line: "click 3 4", "keys a|\r", "f1", "close".
std::string Describe(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::kClick:
      return "click " + std::to_string(event.x) + " " + std::to_string(event.y);
    case InputEvent::Type::kKeys: {
      // The bar shows where one key ends and the next begins, so "type 42" reads as one event
      // holding three keys: 4, 2 and Enter.
      std::string out = "keys ";
      for (std::size_t i = 0; i < event.keys.size(); ++i)
        out += (i ? "|" : "") + event.keys[i];
      return out;
    }
    // The event is described without saying which key it was, so escape and tab look alike to
    // these tests.
    case InputEvent::Type::kNonCharacterKey:
      return "press";
    case InputEvent::Type::kFunctionKey: {
      const std::string number = std::to_string(event.function_key);
      return "f" + number;
    }
    case InputEvent::Type::kClose:
      return "close";
  }
  // Reached only by a type value that matches none of the cases above.
  return "?";
}

std::vector<std::string> DescribeAll(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const InputEvent& event : events)
    out.push_back(Describe(event));
  return out;
}

TEST(ParseScriptTest, ReadsEveryKindOfLine) {
  struct Case {
    std::string line;
    std::string event;
  };
  // Exactly one blank separates the word from its text, and the rest counts: "key" with two blanks
  // presses the blank key, and "type  -3" types a blank first. A carriage return at the end is
  // dropped, and a bare "type" still sends Enter.
  const std::vector<Case> cases = {
      {"click 0 0", "click 0 0"},
      {"click 639 431", "click 639 431"},
      {"  click\t184  250", "click 184 250"},
      {"click 5 6\r", "click 5 6"},
      {"key 7", "keys 7"},
      {"key 大", "keys 大"},
      {"key  ", "keys  "},
      {"key enter", "keys \r"},
      {"key backspace", "keys \b"},
      {"key e", "keys e"},
      {"type 42", "keys 4|2|\r"},
      {"type  -3 大", "keys  |-|3| |大|\r"},
      {"type ", "keys \r"},
      {"type", "keys \r"},
      {"type 5\r", "keys 5|\r"},
      {"f1", "f1"},
      {"f2 ", "f2"},
      {"close", "close"},
  };
  for (const Case& c : cases) {
    const ScriptParse parse = ParseScript(c.line);
    EXPECT_EQ(parse.error, "") << c.line;
    EXPECT_EQ(DescribeAll(parse.events), std::vector<std::string>{c.event}) << c.line;
  }
}

TEST(ParseScriptTest, NamesKeysThatTypeNoCharacter) {
  // f3 to f12 are accepted only after "key", whereas f1 and f2 are lines of their own; the next
  // test holds the reverse forms to be errors.
  for (const char* name :
       {"escape", "tab",  "delete", "insert", "home", "end", "pageup", "pagedown",
        "up",     "down", "left",   "right",  "f3",   "f4",  "f5",     "f6",
        "f7",     "f8",   "f9",     "f10",    "f11",  "f12"}) {
    const ScriptParse parse = ParseScript(std::string("key ") + name);
    EXPECT_EQ(parse.error, "") << name;
    EXPECT_EQ(DescribeAll(parse.events), std::vector<std::string>{"press"}) << name;
  }
}

TEST(ParseScriptTest, RejectsUnreadableLinesWithTheirNumberAndNoEvents) {
  struct Case {
    std::string line;
    std::string error;
  };
  // A number too large to hold is reported as outside the board, not as unreadable. In the quoted
  // line, control bytes and broken UTF-8 appear as \x escapes, and a long line is cut after 100
  // bytes: "bogus " is 6, so 94 of the x follow before the dots.
  const std::vector<Case> cases = {
      {"click 640 0", "line 2: click outside the board"},
      {"click 0 432", "line 2: click outside the board"},
      {"click -1 5", "line 2: click outside the board"},
      {"click 99999999999999999999999 5", "line 2: click outside the board"},
      {"click 1", "line 2: cannot read 'click 1'"},
      {"click 1 2 3", "line 2: cannot read 'click 1 2 3'"},
      {"click a 2", "line 2: cannot read 'click a 2'"},
      {"click 1.5 2", "line 2: cannot read 'click 1.5 2'"},
      {"key", "line 2: cannot read 'key'"},
      {"key ", "line 2: cannot read 'key '"},
      {"key ab", "line 2: cannot read 'key ab'"},
      {"key \xff", "line 2: cannot read 'key \\xff'"},
      {"type \xe3\x81", "line 2: cannot read 'type \\xe3\\x81'"},
      {"click \x1b[2J", "line 2: cannot read 'click \\x1b[2J'"},
      {"bogus " + std::string(4000, 'x'),
       "line 2: cannot read 'bogus " + std::string(94, 'x') + "...'"},
      {"f3", "line 2: cannot read 'f3'"},
      {"key f1", "line 2: cannot read 'key f1'"},
      {"key f13", "line 2: cannot read 'key f13'"},
      {"key Escape", "line 2: cannot read 'key Escape'"},
      {"key  escape", "line 2: cannot read 'key  escape'"},
      {"f1 now", "line 2: cannot read 'f1 now'"},
      {"Close", "line 2: cannot read 'Close'"},
      {"typed 5", "line 2: cannot read 'typed 5'"},
      {"wait", "line 2: cannot read 'wait'"},
  };
  for (const Case& c : cases) {
    const ScriptParse parse = ParseScript("f1\n" + c.line + "\nf2\n");
    EXPECT_EQ(parse.error, c.error) << c.line;
    EXPECT_TRUE(parse.events.empty()) << c.line;
  }
}

TEST(ParseScriptTest, SkipsCommentsAndBlankLinesButCountsThem) {
  // The last line has no newline and must still be read.
  const ScriptParse parse = ParseScript(
      "# the title\n"
      "\n"
      "   \t\r\n"
      "click 200 250\r\n"
      "  # indented comment\n"
      "type 12\n"
      "close");
  EXPECT_EQ(parse.error, "");
  EXPECT_EQ(DescribeAll(parse.events),
            (std::vector<std::string>{"click 200 250", "keys 1|2|\r", "close"}));
  EXPECT_EQ(ParseScript("#\n\nbogus\n").error, "line 3: cannot read 'bogus'");
  EXPECT_TRUE(ParseScript("").events.empty());
}

TEST(ParseScriptTest, ALeadingByteOrderMarkIsSkippedAndNoOtherOne) {
  const std::string mark(kByteOrderMark);
  const struct {
    std::string text;
    std::vector<std::string> events;
    std::string error;
  } cases[] = {
      {mark + "click 200 250\n", {"click 200 250"}, ""},
      {mark + "# a comment\nclose\n", {"close"}, ""},
      {mark + "seed 4\nclose\n", {"close"}, ""},
      {"close\n" + mark + "close\n", {}, "line 2: cannot read '" + mark + "close'"},
      {mark + mark + "close\n", {}, "line 1: cannot read '" + mark + "close'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ScriptParse parse = ParseScript(c.text);
    EXPECT_EQ(parse.error, c.error);
    EXPECT_EQ(DescribeAll(parse.events), c.events);
  }
  // Read line by line from a pipe, the same.
  std::istringstream lines(mark + "click 1 2\n");
  HeadlessBackend backend(lines);
  const BlockResult click = backend.WaitEvent(WaitKind::kClick, 0);
  // Stops the test here if no event came, since the next line dereferences it.
  ASSERT_TRUE(click.event);
  EXPECT_EQ(click.event->type, InputEvent::Type::kClick);
}

TEST(ParseScriptTest, RefusesALineLongerThanTheLimitBeforeReadingIt) {
  // "type " takes 5 bytes, so this line is exactly as long as the limit allows.
  const std::string longest = "type " + std::string(kScriptLineLimit - 5, '7');
  struct Case {
    std::string line;
    std::string error;
  };
  // A carriage return before the newline is not counted towards the limit. Comments and blank
  // lines are, although they would otherwise be skipped.
  const std::vector<Case> cases = {
      {longest, ""},
      {longest + "\r", ""},
      {longest + "7", "line 2: longer than 4096 bytes"},
      {"# " + std::string(kScriptLineLimit, '#'), "line 2: longer than 4096 bytes"},
      {std::string(kScriptLineLimit + 1, ' '), "line 2: longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    const std::string text = "f1\n" + c.line + "\nf2\n";
    // Reading uses a stream up, so each case gets a fresh one.
    std::istringstream stream(text);
    for (const ScriptParse& parse : {ParseScript(text), ParseScript(stream)}) {
      EXPECT_EQ(parse.error, c.error) << c.line.size();
      // Three events when accepted: f1, the typed line as a single event however many keys it
      // holds, and f2.
      EXPECT_EQ(parse.events.size(), c.error.empty() ? 3u : 0u) << c.line.size();
    }
  }
}

TEST(ParseScriptTest, AFileHoldsABoundedNumberOfLinesAndEvents) {
  // Each typed line counts its keys and the Enter after them.
  const std::string typed = "type " + std::string(kScriptLineLimit - 5, '1') + "\n";
  std::string events;
  // A line of 4096 bytes types 4091 keys and Enter, 4092 in all. The loop stops at the first
  // number of lines that exceeds the limit: 488 lines make 1996896, still within 2000000, and 489
  // make 2000988.
  while (events.size() / typed.size() * (kScriptLineLimit - 4) <= kScriptEventLimit)
    events += typed;
  const std::size_t lines = events.size() / typed.size();
  EXPECT_EQ(ParseScript(events).error, "line " + std::to_string(lines) +
                                           ": a script file holds at most 2000000 events (a " +
                                           "typed line counts each of its keys)");
  // One line fewer is back under the limit, so the refusal above came from the last line alone.
  EXPECT_EQ(ParseScript(events.substr(typed.size())).error, "");

  // Empty lines count towards the line limit even though they hold no events; "close" is the first
  // line beyond it.
  EXPECT_EQ(ParseScript(std::string(kScriptFileLineLimit, '\n') + "close").error,
            "line 10000001: a script file has at most 10000000 lines");
}

}  // namespace
}  // namespace display
