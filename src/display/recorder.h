// Writes a game as it goes as a script that replays it: the events the runtime acted on, each
// at the block point that took it. What one block point took together is written as one
// event and `+` lines, what a pause took is marked `pause`, and before an event that a
// pause could take, a `pause` line stands for each pause that ran out since the last one, so
// that a replay hands every event over where the game took it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "display/backend.h"

namespace display {

// The script lines of one event: a key a line, the first as it stands and the others with
// "+ ", as a block point that takes the event hands all its keys over together.
std::vector<std::string> ScriptLines(const InputEvent& event);

class Recorder {
 public:
  explicit Recorder(std::ostream& out) : out_(out) {}

  void WriteSeed(std::int64_t seed);
  // An event the runtime acted on at a block point of the given kind.
  void Took(WaitKind kind, const InputEvent& event);
  // The block point that took the events since the last call is over.
  void EndBlockPoint() { in_block_point_ = false; }
  // A pause that blocked has run out.
  void EndPause() { ++pauses_; }
  // Whether every line so far was written.
  bool Good() const { return static_cast<bool>(out_); }

 private:
  std::ostream& out_;
  bool in_block_point_ = false;
  int pauses_ = 0;  // pauses run out since the last block point that took an event
};

}  // namespace display
