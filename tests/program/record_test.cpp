// Recorded games: what a run takes is written as a script that replays it exactly, whether the
// events came one a block point (headless) or several together and while the game drew (the
// window), and the seed that makes the replay the same game.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/messages.h"
#include "board/text.h"
#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "display/script.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "game/state_json.h"
#include "program/options.h"
#include "program/program.h"
#include "support/game_driver.h"

namespace {

using display::InputEvent;
using display::WaitKind;

InputEvent Click(int x, int y) {
  InputEvent event;
  event.x = x;
  event.y = y;
  return event;
}

InputEvent Key(const std::string& key) {
  InputEvent event;
  event.type = InputEvent::Type::kKeys;
  event.keys = {key};
  return event;
}

InputEvent Of(InputEvent::Type type, int function_key = 0) {
  InputEvent event;
  event.type = type;
  event.function_key = function_key;
  return event;
}

// Events as a window hands them over: at a block point of a given kind, several together
// (the first from the wait, the rest from the pump after it), or while the game draws; with
// real time running, so that drawing pumps and pauses take several waits.
class WindowLikeBackend : public display::Backend {
 public:
  struct Arrival {
    WaitKind at = WaitKind::kClick;  // the block point that gets them
    bool while_drawing = false;      // instead: the first pump while the game draws
    std::vector<InputEvent> events;
  };
  explicit WindowLikeBackend(std::deque<Arrival> arrivals) : arrivals_(std::move(arrivals)) {}

  std::optional<InputEvent> PollEvent() override {
    if (!together_.empty()) return Next(together_);
    if (!just_waited_ && !arrivals_.empty() && arrivals_.front().while_drawing) Take();
    just_waited_ = false;
    if (together_.empty()) return std::nullopt;
    return Next(together_);
  }
  display::BlockResult WaitEvent(WaitKind kind, int timeout_ms) override {
    if (++waits_ > 1000) throw std::runtime_error("the game waits for an event never sent");
    just_waited_ = true;
    if (arrivals_.empty()) return {Of(InputEvent::Type::kClose), false};
    if (arrivals_.front().while_drawing || arrivals_.front().at != kind) {
      // Half the time of a pause passes, so that a pause takes two waits.
      now_ms_ += kind == WaitKind::kPause ? (timeout_ms + 1) / 2 : timeout_ms;
      return {};
    }
    Take();
    return {Next(together_), false};
  }
  void Present(const display::BoardSurface&) override {}
  std::int64_t NowMs() override { return now_ms_ += 1; }
  void ReportFatal(const std::string& message) override { fatal_ = message; }
  const std::string& Fatal() const { return fatal_; }
  bool IsInteractive() const override { return true; }

 private:
  void Take() {
    for (InputEvent& event : arrivals_.front().events)
      together_.push_back(std::move(event));
    arrivals_.pop_front();
  }
  static InputEvent Next(std::deque<InputEvent>& events) {
    InputEvent event = std::move(events.front());
    events.pop_front();
    return event;
  }

  std::deque<Arrival> arrivals_;
  std::deque<InputEvent> together_;
  bool just_waited_ = false;
  std::int64_t now_ms_ = 0;
  int waits_ = 0;
  std::string fatal_;
};

// A few prompts of the game's own input model, each answer printed on its own row, with
// notice pauses and drawing between them, and F2 marking the row it came at.
void PromptsBody(Game& g, std::optional<std::int64_t>) {
  InstallClickHandler(g);
  int row = 0;
  g.screen.SetFunctionKeyHandler(2, [&g, &row] { PrintAt(g, 70, row, 2, "F2"); });
  g.screen.EnableFunctionKey(2, true);
  for (row = 0; row < 6; ++row) {
    ClickOrKeyWait(g);
    PrintAt(g, 0, row, 7,
            "flag " + std::to_string(g.state.ClickFlag) + " at " + std::to_string(g.state.ClickX) +
                "," + std::to_string(g.state.ClickY) + " key '" + g.state.KeyText + "'");
    g.screen.Pause(10);
    for (int i = 0; i < 12; ++i)
      g.screen.DrawBox(i, 100, 300, 200, i % 8, true);
    g.screen.Pause(10);
    ClickWait(g, {});
    PrintAt(g, 40, row, 7, std::to_string(g.state.ClickX) + "," + std::to_string(g.state.ClickY));
  }
  g.screen.EndProgram();
}

struct Outcome {
  int status = -1;
  std::string text;
  std::string state;
};

Outcome RunBody(display::Backend& backend, std::ostream* record) {
  Options options;
  options.seed = 3;
  std::ostringstream err;
  Outcome run;
  run.status = RunProgram(
      backend, options, nullptr, err,
      [&run](Game& g, std::optional<std::int64_t> seed) {
        try {
          PromptsBody(g, seed);
        } catch (const display::ProgramEnd&) {
          run.text = display::TextDump(g.screen.Board());
          run.state = StateJson(g.state);
          throw;
        }
      },
      record);
  return run;
}

Outcome Replay(const std::string& recording) {
  const display::ScriptParse script = display::ParseScript(recording);
  EXPECT_EQ(script.error, "") << recording;
  display::HeadlessBackend backend(script);
  return RunBody(backend, nullptr);
}

TEST(RecordTest, AWindowsMergedAndEarlyEventsReplayHeadlessToTheSameBoard) {
  using Type = InputEvent::Type;
  WindowLikeBackend window({
      // A click and a key at once: the wait ends on both, the key in KeyText.
      {WaitKind::kClickOrKey, false, {Click(10, 20), Key("a")}},
      // A key and F2 while the game draws wait for the next block point, a pause here.
      {WaitKind::kClick, true, {Key("b"), Of(Type::kFunctionKey, 2)}},
      // A double press merges into one click at the second position.
      {WaitKind::kClick, false, {Click(1, 1), Click(2, 2)}},
      // The next click-or-key wait ends at once on the key typed before; in its pause come
      // F2 and Escape, and a click that the still armed click takes and the next wait clears.
      {WaitKind::kPause, false, {Of(Type::kFunctionKey, 2), Of(Type::kNonCharacterKey)}},
      {WaitKind::kPause, false, {Click(7, 7)}},
      {WaitKind::kClick, false, {Click(30, 40)}},
      // The Escape ends the next click-or-key wait at once.
      {WaitKind::kClick, false, {Click(50, 60)}},
      {WaitKind::kClickOrKey, false, {Key("c"), Key("d")}},
      {WaitKind::kClick, true, {Of(Type::kFunctionKey, 2)}},
      {WaitKind::kClick, false, {Click(11, 11)}},
      {WaitKind::kClick, false, {Click(12, 12)}},
      {WaitKind::kClickOrKey, false, {Click(9, 9)}},
      {WaitKind::kClick, false, {Click(13, 13)}},
  });
  std::ostringstream recording;
  const Outcome live = RunBody(window, &recording);
  ASSERT_EQ(live.status, 0) << window.Fatal() << "\n" << recording.str();
  // The answers the window gave, so that the replay is shown to follow more than a few lines.
  EXPECT_NE(live.text.find("flag 1 at 10,20 key 'a'"), std::string::npos) << live.text;
  EXPECT_NE(live.text.find("flag 0 at 2,2 key 'b'"), std::string::npos) << live.text;
  const Outcome replayed = Replay(recording.str());
  EXPECT_EQ(replayed.status, 0) << recording.str();
  EXPECT_EQ(replayed.text, live.text) << recording.str();
  EXPECT_EQ(replayed.state, live.state) << recording.str();
  // Without its placings the same events make another game: they are what make it exact.
  display::HeadlessBackend unplaced(display::ParseScript(recording.str()).events);
  EXPECT_NE(RunBody(unplaced, nullptr).text, live.text);
  // Recorded again headless, the replay writes the same script.
  display::HeadlessBackend again(display::ParseScript(recording.str()));
  std::ostringstream second;
  RunBody(again, &second);
  EXPECT_EQ(second.str(), recording.str());
}

// A whole game of persons who press F1 and F2 now and then: F2 changes the notice time, so
// pauses come and go, and a replay must hand each function key over at the wait that took
// it, not at a pause before it.
TEST(RecordTest, AWholeGameWithFunctionKeysReplaysToTheSameBoardAndState) {
  GameDriver::Policy policy;
  policy.seed = 23;
  policy.function_key_chance = 0.05;
  GameDriver driver(policy);
  SetupAnswers answers;
  answers.persons = {true, true, true, true};
  answers.message_time = 3;
  driver.Script(SetupEvents(answers));
  Options options;
  options.seed = 23;
  std::ostringstream err, recording;
  std::string live_text, live_state;
  auto capture = [&](Game& g, std::optional<std::int64_t> seed, bool drive) {
    if (drive) driver.Attach(g);
    try {
      ProgramFlow(g, seed);
    } catch (const display::ProgramEnd&) {
      live_text = display::TextDump(g.screen.Board());
      live_state = StateJson(g.state);
      throw;
    }
  };
  ASSERT_EQ(
      RunProgram(
          driver, options, nullptr, err,
          [&](Game& g, std::optional<std::int64_t> seed) { capture(g, seed, true); }, &recording),
      0)
      << err.str();
  const std::string text = live_text, state = live_state;
  const std::string script = recording.str();
  ASSERT_EQ(script.rfind("seed 23\n", 0), 0u);
  ASSERT_NE(script.find("\npause\n"), std::string::npos) << "no pause placed an event";
  display::HeadlessBackend replay(display::ParseScript(script));
  EXPECT_EQ(RunProgram(replay, Options{}, nullptr, err,
                       [&](Game& g, std::optional<std::int64_t> seed) {
                         capture(g, seed.value_or(replay.ScriptSeed().value_or(-1)), false);
                       }),
            0);
  EXPECT_EQ(live_text, text);
  EXPECT_TRUE(live_state == state) << "the replay ends in another state";
}

TEST(RecordTest, WithoutASeedAFreshOneIsTakenOnceAndWrittenFirst) {
  display::HeadlessBackend backend;
  std::ostringstream err, recording;
  std::optional<std::int64_t> given;
  EXPECT_EQ(RunProgram(
                backend, Options{}, nullptr, err,
                [&given](Game&, std::optional<std::int64_t> seed) {
                  given = seed;
                  throw display::ProgramEnd{0};
                },
                &recording),
            0);
  ASSERT_TRUE(given.has_value());
  EXPECT_GE(*given, 0);
  EXPECT_LE(*given, kFreshSeedMax);
  EXPECT_EQ(recording.str(), "seed " + std::to_string(*given) + "\n");
}

TEST(ScriptSeedTest, TheSeedLineStandsInForSeedAndMayNotContradictIt) {
  struct Case {
    std::optional<std::int64_t> option, line, result;
    std::string error;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, std::nullopt, ""},
      {7, std::nullopt, 7, ""},
      {std::nullopt, 9, 9, ""},
      {9, 9, 9, ""},
      {8, 9, 8, "--seed 8 differs from the script's seed 9"},
      {std::nullopt, kSeedLimit, kSeedLimit, ""},
      {std::nullopt, -kSeedLimit - 1, std::nullopt,
       "the script's seed -1000000000000000000 is not from -999999999999999999 to "
       "999999999999999999"},
      {std::nullopt, std::numeric_limits<std::int64_t>::max(), std::nullopt,
       "the script's seed 9223372036854775807 is not from -999999999999999999 to "
       "999999999999999999"},
  };
  for (const Case& c : cases) {
    Options options;
    options.seed = c.option;
    std::string error;
    EXPECT_EQ(TakeScriptSeed(c.line, options, error), c.error.empty());
    EXPECT_EQ(options.seed, c.result);
    EXPECT_EQ(error, c.error);
  }
}

TEST(RecordOptionsTest, RecordAndReplayGoWhereTheyMeanSomething) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string replay_error =
      "--replay shows a recording in the window: it takes neither --headless nor --record";
  const std::vector<Case> cases = {
      {{"--record", "r"}, ""},
      {{"--headless", "--record=r", "--script", "s"}, ""},
      {{"--replay", "r", "--seed", "3", "--text-dump", "t"}, ""},
      {{"--record"}, "--record needs a value"},
      {{"--replay="}, "--replay needs a file name"},
      {{"--replay", "r", "--headless"}, replay_error},
      {{"--replay", "r", "--record", "s"}, replay_error},
  };
  for (const Case& c : cases) {
    const OptionParse parse = ParseOptions(c.args);
    EXPECT_EQ(parse.error, c.error) << c.args.front();
  }
  EXPECT_NE(ParseOptions({"--simulate", "1", "--record", "r"}).error, "");
  const OptionParse parse = ParseOptions({"--record", "a", "--replay", "b"});
  EXPECT_EQ(parse.options.record, "a");
}

}  // namespace
