/*
 * Stands in for a window by feeding input events from a script and running pauses on a virtual
 * clock. Events come from a queue, filled by the constructors or the Push methods, or from a
 * stream read line by line once a real wait finds the queue empty. WaitEvent decides which source
 * may answer; the queue gives out its front event only, so the order of the script holds.
 */
#include "display/headless_backend.h"

#include <iostream>

#include "display/font.h"
#include "display/script.h"

namespace display {
namespace {

// One event holding every character of `text` as its own key.
InputEvent KeysEvent(std::string_view text) {
  // Malformed UTF-8 arrives as U+FFFD keys, and an empty text gives an event without keys.
  InputEvent event;
  event.type = InputEvent::Type::kKeys;
  for (const char32_t code : DecodeUtf8(text))
    event.keys.push_back(EncodeUtf8(code));
  return event;
}

}  // namespace

void ScriptQueue::Push(InputEvent event, Placing placing) {
  events_.emplace_back(std::move(event), placing);
}

// The queue must not be empty; the Take methods check that before they call this.
std::optional<InputEvent> ScriptQueue::Pop() {
  InputEvent event = std::move(events_.front().first);
  events_.pop_front();
  return event;
}

// A real wait takes the front event whatever its placement or remaining pause count.
std::optional<InputEvent> ScriptQueue::TakeAtWait() {
  if (events_.empty()) return std::nullopt;
  return Pop();
}

std::optional<InputEvent> ScriptQueue::TakeAtPause() {
  if (events_.empty()) return std::nullopt;
  Placing& placing = events_.front().second;
  // Each pause that finds the event at the front uses up one count: with pauses_before at 2, two
  // pauses get nothing and the third may take it.
  if (placing.pauses_before > 0) {
    --placing.pauses_before;
    return std::nullopt;
  }
  // An event placed as kNext is taken at a pause only if it is a function key; a click or keys
  // placed so stay in front for a real wait and hold back those behind them.
  const bool function_key = events_.front().first.type == InputEvent::Type::kFunctionKey;
  if (placing.placement == Placement::kAtPause ||
      (placing.placement == Placement::kNext && function_key)) {
    return Pop();
  }
  return std::nullopt;
}

std::optional<InputEvent> ScriptQueue::TakeWithPrevious() {
  if (events_.empty() || events_.front().second.placement != Placement::kWithPrevious) {
    return std::nullopt;
  }
  return Pop();
}

HeadlessBackend::HeadlessBackend(std::vector<InputEvent> events) {
  for (InputEvent& event : events)
    events_.Push(std::move(event));
}

HeadlessBackend::HeadlessBackend(ScriptParse script) : seed_(script.seed) {
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    // Events beyond the end of the placings get a default Placing.
    events_.Push(std::move(script.events[i]),
                 i < script.placings.size() ? script.placings[i] : Placing{});
  }
}

// Only the address is kept, so the stream must outlive the backend.
HeadlessBackend::HeadlessBackend(std::istream& lines) : lines_(&lines) {}

std::optional<InputEvent> HeadlessBackend::ReadEvent() {
  std::string line;
  // Lines that hold no event are skipped but still counted, so error messages give the line's true
  // number.
  while (lines_ != nullptr && GetScriptLine(*lines_, line)) {
    ScriptLine read = ReadScriptLine(line, ++line_number_);
    if (!read.error.empty()) throw ScriptError(read.error);
    // The game has long been seeded when a wait reads a line.
    if (read.seed) {
      throw ScriptError("line " + std::to_string(line_number_) +
                        ": a seed line works only in a script file");
    }
    if (read.event) return std::move(read.event);
  }
  // Reading stops at the end of input and at a read error alike; only bad() tells them apart, and
  // without it a failed read would pass for a finished script.
  if (lines_ != nullptr && lines_->bad()) throw ScriptError("cannot read the script");
  return std::nullopt;
}

void HeadlessBackend::PushClick(int x, int y) {
  InputEvent event;
  event.type = InputEvent::Type::kClick;
  event.x = x;
  event.y = y;
  Push(std::move(event));
}

void HeadlessBackend::PushKeys(std::string_view text) {
  Push(KeysEvent(text));
}

void HeadlessBackend::PushLine(std::string_view text) {
  InputEvent event = KeysEvent(text);
  // Enter joins the same event as the text, so one wait receives the whole line.
  event.keys.emplace_back(kEnterKey);
  Push(std::move(event));
}

void HeadlessBackend::PushFunctionKey(int key) {
  InputEvent event;
  event.type = InputEvent::Type::kFunctionKey;
  event.function_key = key;
  Push(std::move(event));
}

void HeadlessBackend::PushNonCharacterKey() {
  InputEvent event;
  event.type = InputEvent::Type::kNonCharacterKey;
  Push(std::move(event));
}

void HeadlessBackend::PushClose() {
  InputEvent event;
  event.type = InputEvent::Type::kClose;
  Push(std::move(event));
}

BlockResult HeadlessBackend::WaitEvent(WaitKind kind, int timeout_ms) {
  BlockResult result;
  if (kind == WaitKind::kPause) {
    // A pause takes only a function key or an event placed at a pause; anything else waits
    // for the next real wait, and the pause simply runs out on the virtual clock.
    result.event = events_.TakeAtPause();
    // The clock moves on by the full timeout only when the pause takes no event; nothing here
    // really sleeps.
    if (!result.event) now_ms_ += timeout_ms;
    return result;
  }
  if (events_.Empty()) {
    result.event = ReadEvent();
    // Set only when the queue is empty and the stream is absent or at its end.
    result.script_exhausted = !result.event;
    return result;
  }
  result.event = events_.TakeAtWait();
  return result;
}

// Returns to the caller after printing; last_fatal_ keeps only the latest message.
void HeadlessBackend::ReportFatal(const std::string& message) {
  std::cerr << "zarubatosu: fatal: " << message << '\n';
  last_fatal_ = message;
}

}  // namespace display
