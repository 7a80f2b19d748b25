// A backend without a window: events come from a script and are handed over strictly in
// order, only at block points; time is virtual, so pauses take no real time.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "display/backend.h"

namespace display {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<InputEvent> events = {});

  void Push(InputEvent event) { events_.push_back(std::move(event)); }
  // Convenience for tests.
  void PushClick(int x, int y);
  void PushKeys(std::string_view text);  // each UTF-8 character as one key
  void PushLine(std::string_view text);  // like a script's "type TEXT"
  void PushFunctionKey(int key);
  void PushNonCharacterKey();  // like a script's "key escape"
  void PushClose();
  std::size_t Remaining() const { return events_.size(); }

  std::optional<InputEvent> PollEvent() override { return std::nullopt; }
  BlockResult WaitEvent(WaitKind kind, int timeout_ms) override;
  void Present(const BoardSurface&) override {}
  std::int64_t NowMs() override { return now_ms_; }
  void ReportFatal(const std::string& message) override;
  bool IsInteractive() const override { return false; }

  // The last fatal message reported (tests read it).
  const std::string& LastFatal() const { return last_fatal_; }

 private:
  std::deque<InputEvent> events_;
  std::int64_t now_ms_ = 0;
  std::string last_fatal_;
};

}  // namespace display
