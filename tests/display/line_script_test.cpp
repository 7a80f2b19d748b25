// A script read line by line from a stream: each line only when a wait asks for an event, and
// the trace of that wait written before it is read.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "display/script.h"

namespace display {
namespace {

// Hands over its text at the first read, and tells the test that it was read.
class WatchedLines : public std::streambuf {
 public:
  WatchedLines(std::string text, std::function<void()> on_first_read)
      : text_(std::move(text)), on_first_read_(std::move(on_first_read)) {}

 protected:
  int_type underflow() override {
    if (!given_) {
      given_ = true;
      on_first_read_();
      setg(text_.data(), text_.data(), text_.data() + text_.size());
    }
    return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::function<void()> on_first_read_;
  bool given_ = false;
};

TEST(LineScriptTest, ReadsOneLineAtEachWaitAndNoneAtAPause) {
  std::istringstream lines("click 1 2\n# a comment\n\nf1\nkey a\n");
  HeadlessBackend backend(lines);

  const BlockResult pause = backend.WaitEvent(WaitKind::kPause, 500);
  EXPECT_FALSE(pause.event);
  EXPECT_EQ(backend.NowMs(), 500);
  EXPECT_EQ(lines.tellg(), 0) << "a pause read a line";

  const BlockResult click = backend.WaitEvent(WaitKind::kClick, 0);
  ASSERT_TRUE(click.event);
  EXPECT_EQ(click.event->type, InputEvent::Type::kClick);
  EXPECT_EQ(click.event->y, 2);
  EXPECT_EQ(lines.tellg(), 10) << "read beyond the first line";

  // The function key waits behind the pause: it comes at the next wait.
  EXPECT_FALSE(backend.WaitEvent(WaitKind::kPause, 0).event);
  EXPECT_EQ(backend.WaitEvent(WaitKind::kKey, 0).event->function_key, 1);
  EXPECT_EQ(backend.WaitEvent(WaitKind::kKey, 0).event->keys.at(0), "a");
  const BlockResult end = backend.WaitEvent(WaitKind::kClick, 0);
  EXPECT_TRUE(end.script_exhausted);
  EXPECT_FALSE(end.event);
}

TEST(LineScriptTest, ABadLineIsAnErrorWithItsNumberWhenItIsReached) {
  std::istringstream lines("click 1 2\n\n# comment\nclick 640 0\nclick 3 4\n");
  HeadlessBackend backend(lines);
  EXPECT_TRUE(backend.WaitEvent(WaitKind::kClick, 0).event);
  try {
    backend.WaitEvent(WaitKind::kClick, 0);
    FAIL() << "no error";
  } catch (const ScriptError& error) {
    EXPECT_STREQ(error.what(), "line 4: click outside the board");
  }
}

TEST(LineScriptTest, EventsGivenFirstComeBeforeTheLines) {
  std::istringstream lines("close\n");
  HeadlessBackend backend(lines);
  backend.PushClick(5, 6);
  EXPECT_EQ(backend.WaitEvent(WaitKind::kClick, 0).event->type, InputEvent::Type::kClick);
  EXPECT_EQ(backend.WaitEvent(WaitKind::kClick, 0).event->type, InputEvent::Type::kClose);
}

TEST(LineScriptTest, TheTraceOfAWaitIsWrittenWithItsExtraLineBeforeTheLineIsRead) {
  std::ostringstream trace;
  std::string trace_at_read;
  WatchedLines source("click 1 1\n", [&] { trace_at_read = trace.str(); });
  std::istream lines(&source);
  HeadlessBackend backend(lines);
  Runtime screen(backend);
  screen.SetTrace(&trace);
  int extra = 0;
  screen.SetTraceLine([&] { return "{\"n\":" + std::to_string(++extra) + "}"; });
  screen.MoveTextCursor(0, 0);
  screen.PrintText("top");

  screen.WaitForInput(WaitKind::kClick);
  const std::string first = "wait 1 click\ntop\n" + std::string(23, '\n') + "{\"n\":1}\n";
  EXPECT_EQ(trace_at_read, first);
  screen.Pause(10);  // no entry
  try {
    screen.WaitForInput(WaitKind::kClickOrKey);
    FAIL() << "the script did not run out";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
  EXPECT_EQ(trace.str(),
            first + "wait 2 click-or-key\ntop\n" + std::string(23, '\n') + "{\"n\":2}\n");
}

// A stream of `size` bytes of `fill`, counting what was taken from it.
class FilledStream : public std::streambuf {
 public:
  FilledStream(char fill, std::size_t size) : block_(4096, fill), left_(size) {}
  std::size_t Taken() const { return taken_; }

 protected:
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const std::size_t n = std::min(left_, block_.size());
    left_ -= n;
    taken_ += n;
    setg(block_.data(), block_.data(), block_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string block_;
  std::size_t left_;
  std::size_t taken_ = 0;
};

// An endless line (/dev/zero, or a client that never sends a newline) must be refused before
// it fills the memory: read so, a line takes no more than a few blocks of the stream.
TEST(LineScriptTest, AnEndlessLineIsRefusedAfterItsFirstBytes) {
  constexpr std::size_t kMostTaken = 2 * kScriptLineLimit + 2;
  for (const char fill : {'\0', 'y'}) {
    SCOPED_TRACE(fill == 'y' ? "a pipe" : "a file");
    FilledStream file_source(fill, std::size_t{64} << 20);
    std::istream file(&file_source);
    EXPECT_EQ(ParseScript(file).error, "line 1: longer than 4096 bytes");
    EXPECT_LE(file_source.Taken(), kMostTaken);

    FilledStream pipe_source(fill, std::size_t{64} << 20);
    std::istream pipe(&pipe_source);
    HeadlessBackend backend(pipe);
    try {
      backend.WaitEvent(WaitKind::kClick, 0);
      ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
      EXPECT_STREQ(error.what(), "line 1: longer than 4096 bytes");
    }
    EXPECT_LE(pipe_source.Taken(), kMostTaken);
  }
}

}  // namespace
}  // namespace display
