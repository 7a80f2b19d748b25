#include <deque>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "display/replay_backend.h"
#include "display/script.h"

namespace display {
namespace {

// A window whose viewer does what the test says: each wait gets the next event or lets its
// time run out.
class FakeWindow : public Backend {
 public:
  std::deque<std::optional<InputEvent>> viewer;  // one for each wait; nothing: time runs out
  std::deque<InputEvent> arrived;                // what a poll finds
  int waited_ms = 0;

  std::optional<InputEvent> PollEvent() override {
    if (arrived.empty()) return std::nullopt;
    InputEvent event = arrived.front();
    arrived.pop_front();
    return event;
  }
  BlockResult WaitEvent(WaitKind, int timeout_ms) override {
    if (viewer.empty()) throw std::runtime_error("the replay waits for the viewer forever");
    std::optional<InputEvent> event = viewer.front();
    viewer.pop_front();
    if (!event) now_ += timeout_ms, waited_ms += timeout_ms;
    return {event, false};
  }
  void Present(const BoardSurface&) override {}
  std::int64_t NowMs() override { return now_; }
  void ReportFatal(const std::string&) override {}
  bool IsInteractive() const override { return true; }

 private:
  std::int64_t now_ = 0;
};

TEST(ReplayBackendTest, HandsTheScriptOverAndIgnoresTheViewerButForClosing) {
  auto window = std::make_unique<FakeWindow>();
  FakeWindow& fake = *window;
  fake.arrived = {EventOf(InputEvent::Type::kNonCharacterKey), EventOf(InputEvent::Type::kClick)};
  ReplayBackend replay(std::move(window),
                       ParseScript("click 4 5\n+ key x\npause\nf1\nclick 6 7\nclose\n"));
  // The viewer's key and click are dropped; the script's click comes with its key.
  const BlockResult first = replay.WaitEvent(WaitKind::kClick, 250);
  ASSERT_TRUE(first.event);
  EXPECT_EQ(first.event->x, 4);
  ASSERT_TRUE(replay.PollEvent());
  EXPECT_FALSE(replay.PollEvent());
  // A pause that takes nothing runs out in real time, the viewer's keys ignored meanwhile.
  fake.viewer = {EventOf(InputEvent::Type::kKeys), std::nullopt};
  EXPECT_FALSE(replay.WaitEvent(WaitKind::kPause, 80).event);
  EXPECT_EQ(fake.waited_ms, 80);
  EXPECT_EQ(replay.WaitEvent(WaitKind::kPause, 80).event->type, InputEvent::Type::kFunctionKey);
  EXPECT_EQ(replay.WaitEvent(WaitKind::kKey, 250).event->x, 6);
  // The recorded close is not handed over: the window stays until the viewer closes it.
  fake.viewer = {std::nullopt, EventOf(InputEvent::Type::kClick), std::nullopt,
                 EventOf(InputEvent::Type::kClose)};
  const BlockResult last = replay.WaitEvent(WaitKind::kClick, 250);
  ASSERT_TRUE(last.event);
  EXPECT_EQ(last.event->type, InputEvent::Type::kClose);
  EXPECT_FALSE(last.script_exhausted);
  EXPECT_TRUE(fake.viewer.empty());
  // Closing while the game draws ends it too.
  fake.arrived = {EventOf(InputEvent::Type::kClose)};
  EXPECT_EQ(replay.PollEvent()->type, InputEvent::Type::kClose);
}

// A window closed during a notice's pause was recorded with its close at that pause: the
// replay stops there, on that notice's board, instead of letting the pause run out and the
// game draw on.
TEST(ReplayBackendTest, StopsAtThePauseWhereTheRecordingWasClosed) {
  auto window = std::make_unique<FakeWindow>();
  FakeWindow& fake = *window;
  ReplayBackend replay(std::move(window), ParseScript("click 4 5\npause\npause close\n"));
  ASSERT_TRUE(replay.WaitEvent(WaitKind::kClick, 250).event);
  fake.viewer = {std::nullopt};
  EXPECT_FALSE(replay.WaitEvent(WaitKind::kPause, 80).event);  // the pause before runs out
  fake.viewer = {std::nullopt, std::nullopt, EventOf(InputEvent::Type::kClose)};
  const BlockResult held = replay.WaitEvent(WaitKind::kPause, 80);
  ASSERT_TRUE(held.event);
  EXPECT_EQ(held.event->type, InputEvent::Type::kClose);
  EXPECT_TRUE(fake.viewer.empty());
}

}  // namespace
}  // namespace display
