#include "display/recorder.h"

namespace display {
namespace {

std::string KeyLine(const std::string& key) {
  if (key == kEnterKey) return "key enter";
  if (key == kBackspaceKey) return "key backspace";
  return std::string("key ").append(key);
}

}  // namespace

std::vector<std::string> ScriptLines(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::kClick:
      return {std::string("click ")
                  .append(std::to_string(event.x))
                  .append(" ")
                  .append(std::to_string(event.y))};
    case InputEvent::Type::kKeys: {
      std::vector<std::string> lines;
      for (const std::string& key : event.keys)
        lines.push_back(std::string(lines.empty() ? "" : "+ ").append(KeyLine(key)));
      return lines;
    }
    case InputEvent::Type::kNonCharacterKey:
      // Which key it was makes no difference to the game: a key the keyboard's focus took is
      // recorded as the click it made, and any other only ends a click-or-key wait.
      return {"key escape"};
    case InputEvent::Type::kFunctionKey:
      return {std::string("f").append(std::to_string(event.function_key))};
    case InputEvent::Type::kClose:
      return {"close"};
  }
  return {};
}

void Recorder::WriteSeed(std::int64_t seed) {
  out_ << "seed " << seed << '\n';
  out_.flush();
}

void Recorder::Took(WaitKind kind, const InputEvent& event) {
  std::vector<std::string> lines = ScriptLines(event);
  if (lines.empty()) return;
  std::string prefix = "+ ";
  if (!in_block_point_) {
    in_block_point_ = true;
    const bool at_pause = kind == WaitKind::kPause;
    // A replay's pause takes an event placed at a pause and a function key; the pauses that
    // ran out here before it must run out there too.
    if (at_pause || event.type == InputEvent::Type::kFunctionKey) {
      for (; pauses_ > 0; --pauses_)
        out_ << "pause\n";
    }
    pauses_ = 0;
    prefix = at_pause ? "pause " : "";
  }
  out_ << prefix << lines.front() << '\n';
  for (std::size_t i = 1; i < lines.size(); ++i)
    out_ << lines[i] << '\n';
  // A game killed midway leaves every event it took.
  out_.flush();
}

}  // namespace display
