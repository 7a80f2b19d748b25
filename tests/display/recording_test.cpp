/*
 * Checks the text form of recorded input and how the headless backend plays it. ParseScript turns
 * lines into events, a parallel list of placings and an optional seed; ScriptLines goes the other
 * way, from an event to its lines. A placing says whether an event comes next, together with the
 * one before it, or at a pause, and the backend uses it to decide which wait or poll receives the
 * event. A script read from a stream instead goes line by line, without placings or a seed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/headless_backend.h"
#include "display/recorder.h"
#include "display/script.h"

namespace display {
namespace {

// The type is left at its default, which has to be the click for the comparisons with parsed
// clicks to hold.
InputEvent Click(int x, int y) {
  InputEvent event;
  event.x = x;
  event.y = y;
  return event;
}

InputEvent FunctionKey(int key) {
  InputEvent event = EventOf(InputEvent::Type::kFunctionKey);
  event.function_key = key;
  return event;
}

InputEvent Keys(std::vector<std::string> keys) {
  InputEvent event = EventOf(InputEvent::Type::kKeys);
  event.keys = std::move(keys);
  return event;
}

// Compares the coordinates and the function key whatever the type, so fields an event does not use
// must keep their defaults on both sides.
bool operator==(const InputEvent& a, const InputEvent& b) {
  return a.type == b.type && a.x == b.x && a.y == b.y && a.keys == b.keys &&
         a.function_key == b.function_key;
}

TEST(RecordedScriptTest, ReadsTheSeedPauseAndTogetherLines) {
  // Bare `pause` lines make no event; they are counted on the event that follows. The line "pause
  // key  " ends in two spaces: the first separates, the second is the key itself.
  const ScriptParse parse = ParseScript(
      "# recorded\nseed -42\npause\npause\nf2\n+ key 3\npause key  \nclick 1 2\n+ click 3 4\n"
      "pause click 5 6\n");
  ASSERT_EQ(parse.error, "");
  ASSERT_TRUE(parse.seed.has_value());
  EXPECT_EQ(*parse.seed, -42);
  const std::vector<InputEvent> events = {FunctionKey(2), Keys({"3"}), Keys({" "}),
                                          Click(1, 2),    Click(3, 4), Click(5, 6)};
  ASSERT_EQ(parse.events.size(), events.size());
  // Placings run parallel to the events; equal sizes are asserted first because the loops below
  // index both lists.
  ASSERT_EQ(parse.placings.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i)
    EXPECT_TRUE(parse.events[i] == events[i]) << i;
  const std::vector<Placement> placements = {Placement::kNext,         Placement::kWithPrevious,
                                             Placement::kAtPause,      Placement::kNext,
                                             Placement::kWithPrevious, Placement::kAtPause};
  for (std::size_t i = 0; i < placements.size(); ++i)
    EXPECT_EQ(parse.placings[i].placement, placements[i]) << i;
  // The two bare pauses stand before F2, and none stands between F2 and the key 3 that comes with
  // it.
  EXPECT_EQ(parse.placings[0].pauses_before, 2);
  EXPECT_EQ(parse.placings[1].pauses_before, 0);
}

TEST(RecordedScriptTest, RejectsMisplacedSeedAndTogetherLines) {
  struct Case {
    std::string script;
    std::string error;
  };
  // A bare pause between two events breaks the link a '+' line needs, and a second seed is refused
  // even when it repeats the first. An unreadable line is reported as such before its place is
  // judged: "+ bogus" has no event before it, yet the error is "cannot read".
  const std::vector<Case> cases = {
      {"seed 1\nseed 1\n", "line 2: a second seed line"},
      {"click 1 1\nseed 4\n", "line 2: the seed line must come before the first event"},
      {"seed\n", "line 1: cannot read 'seed'"},
      {"seed 1 2\n", "line 1: cannot read 'seed 1 2'"},
      {"seed x\n", "line 1: cannot read 'seed x'"},
      {"seed 99999999999999999999\n", "line 1: cannot read 'seed 99999999999999999999'"},
      {"+ click 1 1\n", "line 1: a '+' line must follow the event it comes with"},
      {"f1\npause\n+ f2\n", "line 3: a '+' line must follow the event it comes with"},
      {"+ bogus\n", "line 1: cannot read '+ bogus'"},
      {"pause bogus\n", "line 1: cannot read 'pause bogus'"},
      {"pause click 640 0\n", "line 1: click outside the board"},
  };
  for (const Case& c : cases) {
    const ScriptParse parse = ParseScript(c.script);
    EXPECT_EQ(parse.error, c.error) << c.script;
    // An error discards what was read before it too: the good click ahead of a late seed line is
    // not returned.
    EXPECT_TRUE(parse.events.empty() && parse.placings.empty() && !parse.seed) << c.script;
  }
  // A seed line may follow pause lines and comments: it is still before the first event.
  EXPECT_EQ(ParseScript("pause\n# x\nseed 3\nf1\n").error, "");
}

TEST(RecordedScriptTest, EveryEventReadsBackFromItsLines) {
  // The keys include those a line format could easily lose: a space, the comment sign, a
  // multi-byte character, Enter and Backspace.
  const std::vector<InputEvent> events = {Click(0, 431),
                                          Keys({"a", " ", "#", "大", "\r", "\b"}),
                                          EventOf(InputEvent::Type::kNonCharacterKey),
                                          FunctionKey(1),
                                          FunctionKey(2),
                                          EventOf(InputEvent::Type::kClose)};
  for (const InputEvent& event : events) {
    std::string text;
    for (const std::string& line : ScriptLines(event))
      text += line + "\n";
    const ScriptParse parse = ParseScript(text);
    // Must stop here on an error, since a failed parse returns no events and front() needs one.
    ASSERT_EQ(parse.error, "") << text;
    // The keys of one event come back as one key a line, all but the first together with it.
    InputEvent joined = parse.events.front();
    for (std::size_t i = 1; i < parse.events.size(); ++i) {
      EXPECT_EQ(parse.placings[i].placement, Placement::kWithPrevious) << text;
      joined.keys.push_back(parse.events[i].keys.front());
    }
    EXPECT_TRUE(joined == event) << text;
  }
}

// The headless backend hands an event over where its placing puts it.
TEST(ScriptQueueTest, PausesTakeOnlyWhatIsPlacedThere) {
  HeadlessBackend backend(ParseScript("pause\nf2\n+ key 9\nclick 3 3\npause key a\nf1\n"));
  // The first pause runs out on the `pause` line; the second takes F2, and the pump the 9.
  EXPECT_FALSE(backend.WaitEvent(WaitKind::kPause, 10).event);
  // A pause that takes nothing moves the backend's clock on by its full timeout.
  EXPECT_EQ(backend.NowMs(), 10);
  // F2 is next in line, but a poll does not take it: it was not placed together with an event
  // already handed over.
  EXPECT_FALSE(backend.PollEvent());
  const BlockResult f2 = backend.WaitEvent(WaitKind::kPause, 10);
  ASSERT_TRUE(f2.event);
  EXPECT_TRUE(*f2.event == FunctionKey(2));
  const std::optional<InputEvent> nine = backend.PollEvent();
  ASSERT_TRUE(nine);
  EXPECT_TRUE(*nine == Keys({"9"}));
  // The click after the 9 has no '+', so it stays queued for a wait.
  EXPECT_FALSE(backend.PollEvent());
  // A click waits for a wait; an event placed at a pause is taken by the next one.
  EXPECT_FALSE(backend.WaitEvent(WaitKind::kPause, 10).event);
  EXPECT_TRUE(*backend.WaitEvent(WaitKind::kClick, 250).event == Click(3, 3));
  EXPECT_TRUE(*backend.WaitEvent(WaitKind::kPause, 10).event == Keys({"a"}));
  // F1 carries no pause placing, yet a pause takes it, unlike the click above, which the pause
  // passed over.
  EXPECT_TRUE(*backend.WaitEvent(WaitKind::kPause, 10).event == FunctionKey(1));
  EXPECT_TRUE(backend.WaitEvent(WaitKind::kClick, 250).script_exhausted);
  // A script of nothing but a seed line still parses and yields its seed.
  EXPECT_EQ(*ParseScript("seed 8\n").seed, 8);
}

// Pause lines hold an event back from pauses only: the key wait gets F1 at once, with both `pause`
// lines still ahead of it.
TEST(ScriptQueueTest, AWaitTakesTheNextEventAndPassesThePausesBeforeIt) {
  HeadlessBackend backend(ParseScript("pause\npause\nf1\n"));
  EXPECT_TRUE(*backend.WaitEvent(WaitKind::kKey, 250).event == FunctionKey(1));
}

TEST(ScriptQueueTest, AStreamHasNoSeedLine) {
  // ParseScript would refuse this '+' line, which follows no event; the stream accepts it.
  std::istringstream lines("pause\n+ click 1 1\nseed 3\n");
  HeadlessBackend backend(lines);
  // Placings mean nothing read line by line: the event comes alone, as it is read.
  EXPECT_TRUE(*backend.WaitEvent(WaitKind::kClick, 250).event == Click(1, 1));
  try {
    // The seed line is not looked at until this second wait asks for an event, so the error comes
    // now and not at construction.
    backend.WaitEvent(WaitKind::kClick, 250);
    FAIL() << "the seed line was taken";
  } catch (const ScriptError& error) {
    EXPECT_STREQ(error.what(), "line 3: a seed line works only in a script file");
  }
}

}  // namespace
}  // namespace display
