#include "display/headless_backend.h"

#include <iostream>

#include "display/font.h"
#include "display/script.h"

namespace display {
namespace {

// One event holding every character of `text` as its own key.
InputEvent KeysEvent(std::string_view text) {
  InputEvent event;
  event.type = InputEvent::Type::kKeys;
  for (const char32_t code : DecodeUtf8(text))
    event.keys.push_back(EncodeUtf8(code));
  return event;
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<InputEvent> events)
    : events_(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end())) {}

HeadlessBackend::HeadlessBackend(std::istream& lines) : lines_(&lines) {}

std::optional<InputEvent> HeadlessBackend::ReadEvent() {
  std::string line;
  while (lines_ != nullptr && std::getline(*lines_, line)) {
    ScriptLine read = ReadScriptLine(line, ++line_number_);
    if (!read.error.empty()) throw ScriptError(read.error);
    if (read.event) return std::move(read.event);
  }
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
    // A pause takes only a function key; anything else waits for the next real wait, and
    // the pause simply runs out on the virtual clock.
    if (!events_.empty() && events_.front().type == InputEvent::Type::kFunctionKey) {
      result.event = std::move(events_.front());
      events_.pop_front();
    } else {
      now_ms_ += timeout_ms;
    }
    return result;
  }
  if (events_.empty()) {
    result.event = ReadEvent();
    result.script_exhausted = !result.event;
    return result;
  }
  result.event = std::move(events_.front());
  events_.pop_front();
  return result;
}

void HeadlessBackend::ReportFatal(const std::string& message) {
  std::cerr << "zarubatosu: fatal: " << message << '\n';
  last_fatal_ = message;
}

}  // namespace display
