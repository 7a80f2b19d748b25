#include "display/replay_backend.h"

namespace display {
namespace {

// How long the window waits at a time once the script has run out.
constexpr int kIdleWaitMs = 1000;

bool IsClose(const std::optional<InputEvent>& event) {
  return event && event->type == InputEvent::Type::kClose;
}

}  // namespace

ReplayBackend::ReplayBackend(std::unique_ptr<Backend> window, const ScriptParse& script)
    : window_(std::move(window)) {
  for (std::size_t i = 0; i < script.events.size(); ++i)
    events_.Push(script.events[i], script.placings[i]);
}

std::optional<InputEvent> ReplayBackend::WaitForClose(int timeout_ms) {
  const std::int64_t deadline = window_->NowMs() + timeout_ms;
  for (std::int64_t now = window_->NowMs(); now < deadline; now = window_->NowMs()) {
    const BlockResult result =
        window_->WaitEvent(WaitKind::kPause, static_cast<int>(deadline - now));
    if (IsClose(result.event)) return result.event;
  }
  return std::nullopt;
}

std::optional<InputEvent> ReplayBackend::PollEvent() {
  while (std::optional<InputEvent> event = window_->PollEvent()) {
    if (IsClose(event)) return event;
  }
  return events_.TakeWithPrevious();
}

BlockResult ReplayBackend::HoldUntilClosed() {
  for (;;) {
    if (std::optional<InputEvent> close = WaitForClose(kIdleWaitMs)) return {close, false};
  }
}

BlockResult ReplayBackend::WaitEvent(WaitKind kind, int timeout_ms) {
  while (std::optional<InputEvent> event = window_->PollEvent()) {
    if (IsClose(event)) return {event, false};
  }
  // The recording's own close, at the block point that took it, is where the viewer's window
  // stops: a close taken at a pause keeps the board of that pause.
  const std::optional<InputEvent> event =
      kind == WaitKind::kPause ? events_.TakeAtPause() : events_.TakeAtWait();
  if (IsClose(event)) return HoldUntilClosed();
  if (event) return {event, false};
  // A pause runs out whole, as it does headless: the `pause` lines count pauses so.
  if (kind == WaitKind::kPause) return {WaitForClose(timeout_ms), false};
  return HoldUntilClosed();
}

}  // namespace display
