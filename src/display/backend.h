// What a backend supplies to the runtime: input events, time and presentation. Backends never
// draw game things; they show the composed board and hand over events.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/board_surface.h"
#include "display/key_focus.h"
#include "display/side_text.h"

namespace display {

// Where the game is blocked when it asks for an event; the headless trace names it.
enum class WaitKind { kClick, kClickOrKey, kKey, kInput, kPause };
const char* WaitKindName(WaitKind kind);  // "click", "click-or-key", "key", "input", "pause"

// Key texts used for the two editing keys in the key buffer.
inline constexpr const char* kEnterKey = "\r";
inline constexpr const char* kBackspaceKey = "\b";

struct InputEvent {
  // kNonCharacterKey: a key that types no character (Escape, Tab, Delete, the cursor keys,
  // the function keys from F3); it carries nothing but the press itself.
  enum class Type { kClick, kKeys, kNonCharacterKey, kFunctionKey, kClose };
  // kNonCharacterKey: which of the keys that move the focus over a click wait's areas it is.
  enum class Named { kOther, kTab, kShiftTab, kLeft, kRight, kUp, kDown, kEscape };
  Type type = Type::kClick;
  Named named = Named::kOther;
  int x = 0, y = 0;               // kClick: board pixels
  std::vector<std::string> keys;  // kKeys: key texts in order (a typed line ends with kEnterKey)
  int function_key = 0;           // kFunctionKey: 1 or 2, or 3 (the client's own: a room's links)
};

// An event of `type` that carries nothing more: a close, a key that types no character.
inline InputEvent EventOf(InputEvent::Type type) {
  InputEvent event;
  event.type = type;
  return event;
}

// A key that types no character, as the event it makes.
inline InputEvent NonCharacterKeyEvent(InputEvent::Named named) {
  InputEvent event = EventOf(InputEvent::Type::kNonCharacterKey);
  event.named = named;
  return event;
}

// One key's text as a key event.
inline InputEvent KeyEvent(std::string_view key) {
  InputEvent event = EventOf(InputEvent::Type::kKeys);
  event.keys.emplace_back(key);
  return event;
}

// The result of asking for an event at a block point.
struct BlockResult {
  std::optional<InputEvent> event;  // nothing arrived within the timeout
  bool script_exhausted = false;    // headless only: no event will ever come
};

class Backend {
 public:
  virtual ~Backend() = default;

  // An event that has already arrived, without waiting. At a block point the runtime takes
  // every such event before it runs the handlers. The headless backend hands events over
  // only at block points, one at a time, and so never has one here.
  virtual std::optional<InputEvent> PollEvent() = 0;
  // The event to hand over at a block point of the given kind, waiting at most timeout_ms.
  // For kPause the headless backend hands over only F1/F2, and otherwise lets its virtual
  // clock run through the timeout.
  virtual BlockResult WaitEvent(WaitKind kind, int timeout_ms) = 0;
  // Shows the composed board (the window) or does nothing (headless).
  virtual void Present(const BoardSurface& board) = 0;
  // For a runtime that keeps a board for each seat: right after Present, the seats' boards,
  // seat s's at index s - 1. Only a backend that shows them somewhere needs it.
  virtual void PresentSeatBoards(std::span<const BoardSurface> /*seats*/) {}
  // Milliseconds on a monotonic clock; virtual time headless.
  virtual std::int64_t NowMs() = 0;
  // Where NowMs reads its time when that is a counter only the backend's own calls move, for
  // the runtime to read directly after every drawing call; null for a real clock.
  virtual const std::int64_t* VirtualClock() const { return nullptr; }
  // Tells the player about a fatal error: a message box in the window, a line on stderr.
  virtual void ReportFatal(const std::string& message) = 0;
  // Whether presenting may be skipped between block points (the window limits its rate).
  virtual bool IsInteractive() const = 0;
  // Whether the backend shows the lines beside the board; a headless one shows none.
  virtual bool ShowsSideText() const { return false; }
  // One more line beside the board, the newest. The window shows it with the next present.
  virtual void AddSideLine(const SideLine& /*line*/) {}
  // Takes every line beside the board away, as at the start of a new game.
  virtual void ClearSideLines() {}
  // The keyboard's focus over the presented board (nothing: none), drawn at once over it and
  // never into it; a backend that shows no board ignores it.
  virtual void ShowFocus(const std::optional<BoardRect>& /*focus*/) {}
  // Puts `text` on the system's clipboard; false where there is none (headless).
  virtual bool CopyText(const std::string& /*text*/) { return false; }
};

}  // namespace display
