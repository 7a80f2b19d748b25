/*
 * Maps a wait kind to a fixed lowercase word, and gives "unknown" for a value that matches none of
 * the kinds.
 */
#include "display/backend.h"

namespace display {

const char* WaitKindName(WaitKind kind) {
  switch (kind) {
    case WaitKind::kClick:
      return "click";
    case WaitKind::kClickOrKey:
      return "click-or-key";
    case WaitKind::kKey:
      return "key";
    case WaitKind::kInput:
      return "input";
    case WaitKind::kPause:
      return "pause";
  }
  return "unknown";
}

}  // namespace display
