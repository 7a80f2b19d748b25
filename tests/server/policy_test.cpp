// The server's pure policies, each a table: who may answer a wait, how often a connection may
// send, how many session faults a minute the log takes.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow/setup_answers.h"
#include "server/answerers.h"
#include "server/rate_limit.h"
#include "server/session_log.h"
#include "support/test_game.h"

namespace {

using display::InputEvent;
using display::WaitKind;
using Type = InputEvent::Type;

// Builds a sample event for a table row. The tables have no column for where a click lands or
// which key is typed, so any fixed payload will do. A function key does need its number, and 1 is
// the key whose enabling the tests use to mark a battle.
InputEvent EventOfType(Type type) {
  if (type == Type::kClick) return ClickEvent(100, 100);
  if (type == Type::kKeys) return display::KeyEvent("1");
  InputEvent event = display::EventOf(type);
  if (type == Type::kFunctionKey) event.function_key = 1;
  return event;
}

// One call of MayAnswer with the game state it is asked about. The first fields set up a fresh
// game, `held`, `kind`, `type` and `sender` become the arguments, and `taken` is the expected
// verdict.
struct AnswerCase {
  const char* what;
  bool battle;    // the F-keys are enabled: a battle is played
  int current;    // CurrentPlayer
  bool person;    // the current seat is a person's
  unsigned held;  // bit s: a client holds seat s
  WaitKind kind;
  Type type;
  server::Sender sender;
  bool taken;
};

// Four seats; seats 1 (the host's) and 2 are persons, 3 and 4 computers unless `person` makes
// the current one a person.
TEST(ServerPolicy, MayAnswerTakesOnlyTheSeatThatMustDecide) {
  constexpr server::Sender kHost{1, true};
  // Before the setup the host has no seat yet, so its sender carries seat 0 and is known as the
  // host by the flag alone.
  constexpr server::Sender kHostBeforeSetup{0, true};
  constexpr server::Sender kSeat2{2, false};
  constexpr server::Sender kSeat3{3, false};
  // Shifts bind tighter than `|`, so this is binary 110, or 6: seats 1 and 2 are held. Bit 0 stays
  // clear because seats count from 1.
  constexpr unsigned kBoth = 1u << 1 | 1u << 2;
  constexpr unsigned kHostOnly = 1u << 1;
  // Neighbouring rows tend to differ in one input, which shows what decides the verdict. In seat
  // 2's turn a host's click is refused with `held` at 6, since bit 2 is set, but taken with `held`
  // at 2, where nobody holds that seat. In a computer's turn the wait's kind decides for a guest:
  // kClickOrKey takes its click, kClick does not.
  const std::vector<AnswerCase> cases = {
      {"an F-key from the host, at any wait", true, 2, true, kBoth, WaitKind::kPause,
       Type::kFunctionKey, kHost, true},
      {"an F-key from the host before the setup", false, 0, false, kHostOnly, WaitKind::kKey,
       Type::kFunctionKey, kHostBeforeSetup, true},
      {"an F-key from a guest, even in its own turn", true, 2, true, kBoth, WaitKind::kClick,
       Type::kFunctionKey, kSeat2, false},
      {"a close, from anyone", true, 1, true, kBoth, WaitKind::kClick, Type::kClose, kHost, false},
      {"a click at a pause", true, 1, true, kBoth, WaitKind::kPause, Type::kClick, kHost, false},
      {"keys at a key wait from the host", false, 0, false, kHostOnly, WaitKind::kKey, Type::kKeys,
       kHostBeforeSetup, true},
      {"keys at a key wait from a guest", true, 2, true, kBoth, WaitKind::kKey, Type::kKeys, kSeat2,
       false},
      {"a click at a key wait", true, 1, true, kBoth, WaitKind::kKey, Type::kClick, kHost, false},
      {"a key that types nothing at an input wait from the host", false, 0, false, kHostOnly,
       WaitKind::kInput, Type::kNonCharacterKey, kHost, true},
      {"keys at a click wait", true, 1, true, kBoth, WaitKind::kClick, Type::kKeys, kHost, false},
      {"a click outside a battle from the host", false, 2, true, kBoth, WaitKind::kClick,
       Type::kClick, kHost, true},
      {"a click outside a battle from a guest", false, 2, true, kBoth, WaitKind::kClick,
       Type::kClick, kSeat2, false},
      {"a click in a held person's turn from that person", true, 2, true, kBoth, WaitKind::kClick,
       Type::kClick, kSeat2, true},
      {"a click in a held person's turn from the host", true, 2, true, kBoth, WaitKind::kClick,
       Type::kClick, kHost, false},
      {"a click in a person's turn nobody holds from the host", true, 2, true, kHostOnly,
       WaitKind::kClick, Type::kClick, kHost, true},
      {"a click in a person's turn nobody holds from another guest", true, 2, true, kHostOnly,
       WaitKind::kClick, Type::kClick, kSeat3, false},
      {"a notice in a computer's turn from any guest", true, 3, false, kBoth, WaitKind::kClickOrKey,
       Type::kClick, kSeat2, true},
      {"a key ending a notice in a computer's turn", true, 3, false, kBoth, WaitKind::kClickOrKey,
       Type::kKeys, kSeat2, true},
      {"a prompt a computer took over from a guest", true, 3, false, kBoth, WaitKind::kClick,
       Type::kClick, kSeat2, false},
      {"a prompt a computer took over from the host", true, 3, false, kBoth, WaitKind::kClick,
       Type::kClick, kHost, true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    t.state().PlayerCount = 4;
    // Gives the seats their usual controls, 1 for a person and 0 for a computer. This has to come
    // before the override of the current seat below, which it would otherwise undo.
    for (int p = 1; p <= 4; ++p)
      t.state().PlayerTable[p].Control = p <= 2 ? 1 : 0;
    t.state().CurrentPlayer = c.current;
    // A current player of 0 means that no seat is at play yet, so there is no control to override.
    if (c.current >= 1) t.state().PlayerTable[c.current].Control = c.person ? 1 : 0;
    t.screen.EnableFunctionKey(1, c.battle);
    EXPECT_EQ(server::MayAnswer(t.game, c.kind, EventOfType(c.type), c.sender, c.held), c.taken);
  }
}

// One call of HostDuties. `duties` is either a seat number or one of the constants kHostItself and
// kComputerForHost.
struct DutiesCase {
  const char* what;
  server::HostPresence host;
  bool in_setup;
  unsigned present;  // bit s: a client is connected for seat s
  int duties;
};

TEST(ServerPolicy, TheHostsDutiesPassToTheLowestPersonPresentOrTheComputer) {
  // The first flag says that the host is connected, the second that its grace has run out. The
  // second matters in the rows where the host is away.
  constexpr server::HostPresence kHere{true, false};
  constexpr server::HostPresence kJustGone{false, false};
  constexpr server::HostPresence kLongGone{false, true};
  // In the second row bits 4 and 3 are set and the lower one wins, so seat 3 takes over without
  // waiting for the grace to end. In the setup the same seat 3 gets nothing, even with the grace
  // past.
  const std::vector<DutiesCase> cases = {
      {"the host present", kHere, false, 1u << 1 | 1u << 3, server::kHostItself},
      {"the host away: the lowest seat present at once", kJustGone, false, 1u << 4 | 1u << 3, 3},
      {"the host away in the setup, which waits for it", kLongGone, true, 1u << 3,
       server::kHostItself},
      {"nobody present within the grace: the room waits", kJustGone, false, 0, server::kHostItself},
      {"nobody present past the grace", kLongGone, false, 0, server::kComputerForHost},
  };
  for (const DutiesCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(server::HostDuties(c.host, c.in_setup, c.present), c.duties);
  }
}

struct TakeOverCase {
  const char* what;
  bool battle;
  int control;         // of the current seat, 3
  unsigned stand_ins;  // bit s: seat s is its stand-in's
  WaitKind kind;
  bool leaves;
  std::optional<std::pair<int, int>> answer;  // the computer's click in the host's stead
};

// Seat 3 is the current one; the computer's answers are those it gives with nobody present.
TEST(ServerPolicy, AStandInLeavesOnlyItsSeatsPromptAndTheComputerEndsOnlyNotices) {
  constexpr unsigned kThree = 1u << 3;
  const std::pair<int, int> yes{585, 307};
  const std::pair<int, int> anywhere{10, 10};
  // The first row meets every condition for leaving a prompt: a battle, control 0, bit 3 set in
  // `stand_ins` and a kClick wait. Each later row breaks at least one of them, so `leaves` turns
  // false. No row expects both a left prompt and a computer's click.
  const std::vector<TakeOverCase> cases = {
      {"the stand-in's seat at its prompt", true, 0, kThree, WaitKind::kClick, true, std::nullopt},
      {"a seat F1 gave the computer", true, 0, 0, WaitKind::kClick, false, std::nullopt},
      {"a stand-in's seat given back", true, 1, kThree, WaitKind::kClick, false, std::nullopt},
      {"a notice in the stand-in's turn", true, 0, kThree, WaitKind::kClickOrKey, false, anywhere},
      {"an F-key's dialog", true, 0, kThree, WaitKind::kKey, false, std::nullopt},
      {"the end of a game", false, 0, kThree, WaitKind::kClick, false, yes},
      {"a pause", true, 0, kThree, WaitKind::kPause, false, std::nullopt},
  };
  for (const TakeOverCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t;
    t.state().PlayerCount = 4;
    t.state().CurrentPlayer = 3;
    t.state().PlayerTable[3].Control = c.control;
    t.screen.EnableFunctionKey(1, c.battle);
    EXPECT_EQ(server::LeavesPrompt(t.game, c.kind, c.stand_ins), c.leaves);
    const std::optional<InputEvent> answer = server::ComputersAnswer(t.game, c.kind);
    // Must be an ASSERT: the lines below dereference both optionals, which is undefined when one
    // is empty. Once they agree, testing `answer` alone covers both.
    ASSERT_EQ(answer.has_value(), c.answer.has_value());
    if (!answer) continue;
    EXPECT_EQ(answer->type, Type::kClick);
    EXPECT_EQ(std::pair(answer->x, answer->y), *c.answer);
  }
}

// A message and the time it arrives. The limiter is handed the time, so the test needs no
// sleeping. Steps of a row share one limiter, so their order is part of the case.
struct Step {
  std::int64_t now_ms;
  bool taken;
};

struct RateCase {
  const char* what;
  int per_second;
  int burst;
  std::vector<Step> steps;
};

TEST(ServerPolicy, RateLimitLetsABurstThroughThenTheSteadyRate) {
  // At 10 a second a message's worth of time is 100 ms. In the first row the burst of 3 is spent
  // at 0, 50 ms earns half a message and is refused, and 100 ms completes it for exactly one more.
  // In the second row a minute would earn 600 messages, but the burst caps them at 2.
  const std::vector<RateCase> cases = {
      {"a burst, then nothing until time passes",
       10,
       3,
       {{0, true}, {0, true}, {0, true}, {0, false}, {50, false}, {100, true}, {100, false}}},
      {"a long silence fills the bucket to the burst, no more",
       10,
       2,
       {{0, true}, {0, true}, {0, false}, {60'000, true}, {60'000, true}, {60'000, false}}},
      {"half a message's worth of time is not enough",
       2,
       1,
       {{0, true}, {250, false}, {500, true}, {500, false}}},
      {"a refused message costs nothing",
       1,
       1,
       {{0, true}, {10, false}, {20, false}, {1000, true}}},
      {"the steady rate holds message after message",
       100,
       1,
       {{0, true}, {10, true}, {20, true}, {25, false}, {30, true}}},
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new limiter for each row starts with its whole burst available, which is why messages at
    // time 0 are taken.
    server::RateLimit limit(c.per_second, c.burst);
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      SCOPED_TRACE("message " + std::to_string(k) + " at " + std::to_string(c.steps[k].now_ms));
      EXPECT_EQ(limit.Take(c.steps[k].now_ms), c.steps[k].taken);
    }
  }
}

// One budget runs through all the lines, so each verdict depends on those before it, unlike the
// tables with a fresh object per row.
TEST(ServerPolicy, LogBudgetTellsOnceThatAMinutesRestIsNotLogged) {
  using Verdict = server::LogBudget::Verdict;
  struct Line {
    std::int64_t now_ms;
    Verdict verdict;
  };
  // With 2 lines a minute, the third gets kSuppress, the one moment to tell of the silence, and
  // later ones get kDrop. The line at 59,999 still belongs to the first minute, while 60,000 opens
  // a new one with a full budget. After the long gap to 200,000 writing resumes as well.
  const std::vector<Line> lines = {
      {0, Verdict::kWrite},      {1, Verdict::kWrite},         {2, Verdict::kSuppress},
      {3, Verdict::kDrop},       {59'999, Verdict::kDrop},     {60'000, Verdict::kWrite},
      {60'001, Verdict::kWrite}, {60'002, Verdict::kSuppress}, {200'000, Verdict::kWrite},
  };
  server::LogBudget budget(2, 60'000);
  for (const Line& line : lines) {
    SCOPED_TRACE("a line at " + std::to_string(line.now_ms));
    EXPECT_EQ(budget.Take(line.now_ms), line.verdict);
  }
}

TEST(ServerPolicy, SessionLogWritesWholeLinesWithinItsBudget) {
  std::ostringstream out;
  server::SessionLog log(out, 3);
  // Of the ten faults three are written, the fourth brings the notice and the other six add
  // nothing. No time is passed in here, so the expected text relies on all ten falling within one
  // minute.
  for (int k = 0; k < 10; ++k)
    log.Fault("a WebSocket read failed", "127.0.0.1", "connection refused");
  EXPECT_EQ(out.str(),
            "zarubatosu: a WebSocket read failed (127.0.0.1): connection refused\n"
            "zarubatosu: a WebSocket read failed (127.0.0.1): connection refused\n"
            "zarubatosu: a WebSocket read failed (127.0.0.1): connection refused\n"
            "zarubatosu: more session errors this minute are not logged\n");
}

}  // namespace
