// A backend without a window: events come from a script and are handed over strictly in
// order, only at block points; time is virtual, so pauses take no real time. The script is
// either given whole or read line by line from a stream, one line only when a wait asks for
// an event, so that another program can answer each wait through a pipe; read so, a script
// has its events handed over as they come, without placings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <istream>
#include <string>

#include "display/backend.h"
#include "display/script.h"

namespace display {

// The events of a script in order, each handed over where its placing puts it.
class ScriptQueue {
 public:
  void Push(InputEvent event, Placing placing = {});
  bool Empty() const { return events_.empty(); }
  std::size_t Size() const { return events_.size(); }
  // What a wait takes: the next event, whatever its placing.
  std::optional<InputEvent> TakeAtWait();
  // What a pause takes: the next event if it is placed at a pause, or a function key placed
  // at the next block point, and no pause is to run out first; otherwise the pause runs out
  // (and one of the pauses before the next event with it).
  std::optional<InputEvent> TakeAtPause();
  // The next event if it comes with the one handed over last.
  std::optional<InputEvent> TakeWithPrevious();

 private:
  std::optional<InputEvent> Pop();

  std::deque<std::pair<InputEvent, Placing>> events_;
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<InputEvent> events = {});
  // The events of a script file with their placings and its seed line.
  explicit HeadlessBackend(ScriptParse script);
  // Reads the events from `lines` once those given are used up, at the waits that ask for
  // one; a pause reads no line, since the writer may itself be waiting for the screen. A
  // line that cannot be read throws ScriptError when it is reached.
  explicit HeadlessBackend(std::istream& lines);

  void Push(InputEvent event) { events_.Push(std::move(event)); }
  // Convenience for tests.
  void PushClick(int x, int y);
  void PushKeys(std::string_view text);  // each UTF-8 character as one key
  void PushLine(std::string_view text);  // like a script's "type TEXT"
  void PushFunctionKey(int key);
  void PushNonCharacterKey();  // like a script's "key escape"
  void PushClose();
  std::size_t Remaining() const { return events_.Size(); }
  // The seed of the script's seed line, if it has one.
  std::optional<std::int64_t> ScriptSeed() const { return seed_; }

  // Only the events that come with the one just handed over.
  std::optional<InputEvent> PollEvent() override { return events_.TakeWithPrevious(); }
  BlockResult WaitEvent(WaitKind kind, int timeout_ms) override;
  void Present(const BoardSurface&) override {}
  std::int64_t NowMs() override { return now_ms_; }
  const std::int64_t* VirtualClock() const override { return &now_ms_; }
  void ReportFatal(const std::string& message) override;
  bool IsInteractive() const override { return false; }

  // The last fatal message reported (tests read it).
  const std::string& LastFatal() const { return last_fatal_; }

 private:
  // The next event of the line source, skipping blank lines and comments; none at its end.
  std::optional<InputEvent> ReadEvent();

  ScriptQueue events_;
  std::optional<std::int64_t> seed_;
  std::istream* lines_ = nullptr;
  std::int64_t line_number_ = 0;  // a pipe may go on for ever
  std::int64_t now_ms_ = 0;
  std::string last_fatal_;
};

}  // namespace display
