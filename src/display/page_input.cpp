#include "display/page_input.h"

#include <string>

#include "display/board_surface.h"
#include "display/font.h"

namespace display {
namespace {

// Keys that are no press of their own: modifiers, locks, and the keys of a composition.
bool IsModifierOrLock(std::string_view key) {
  for (const std::string_view name :
       {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "Fn", "FnLock",
        "CapsLock", "NumLock", "ScrollLock", "Symbol", "SymbolLock", "Dead", "Process", "Compose",
        "Unidentified"}) {
    if (key == name) return true;
  }
  return false;
}

// Keys the browser keeps, as the window keeps them from the game: full screen (F11, Alt+Enter),
// the developer tools and the picture of the screen.
bool BelongsToBrowser(const BrowserKey& key) {
  return key.key == "F11" || key.key == "F12" || key.key == "PrintScreen" ||
         (key.key == "Enter" && key.alt);
}

bool IsAsciiLetter(std::string_view key) {
  return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

// Which of the keys that move the keyboard's focus a key without a character is.
InputEvent::Named NamedKeyOf(const BrowserKey& key) {
  using Named = InputEvent::Named;
  if (key.key == "Tab") return key.shift ? Named::kShiftTab : Named::kTab;
  if (key.key == "ArrowLeft") return Named::kLeft;
  if (key.key == "ArrowRight") return Named::kRight;
  if (key.key == "ArrowUp") return Named::kUp;
  if (key.key == "ArrowDown") return Named::kDown;
  if (key.key == "Escape") return Named::kEscape;
  return Named::kOther;
}

std::optional<InputEvent> EventFor(const BrowserKey& key) {
  if (key.key == "Enter") return KeyEvent(kEnterKey);
  if (key.key == "Backspace") return KeyEvent(kBackspaceKey);
  // F3 is a room's client's own (its links); a game of its own takes it as any other key.
  if (key.key == "F1" || key.key == "F2" || key.key == "F3") {
    if (key.repeat) return std::nullopt;
    InputEvent function = EventOf(InputEvent::Type::kFunctionKey);
    function.function_key = key.key == "F1" ? 1 : key.key == "F2" ? 2 : 3;
    return function;
  }
  // A key that types one character, but for a letter under Ctrl alone (with Alt too it may
  // type a character of the layout).
  if (DecodeUtf8(key.key).size() == 1 && !(key.ctrl && !key.alt && IsAsciiLetter(key.key)))
    return KeyEvent(key.key);
  // Escape, Tab, Delete, the cursor keys, F4 and up, a letter under Ctrl: held down, such a
  // key repeats like a typed character.
  return NonCharacterKeyEvent(NamedKeyOf(key));
}

}  // namespace

BrowserKeyInput TranslateBrowserKey(const BrowserKey& key) {
  if (key.key.empty() || BelongsToBrowser(key) || IsModifierOrLock(key.key)) return {};
  BrowserKeyInput input{EventFor(key), true};
  // The browser's shortcuts under Ctrl, Alt or Meta keep working; F1 to F3 are the game's.
  const bool function_key = key.key == "F1" || key.key == "F2" || key.key == "F3";
  input.prevent_default = function_key || !(key.ctrl || key.alt || key.meta);
  return input;
}

std::optional<BoardPoint> CanvasToBoard(int x, int y, Size css, int press_count) {
  if (press_count % 2 == 0) return std::nullopt;
  // The canvas holds the board's own pixels, however large CSS shows it.
  const Size board{kBoardWidth, kBoardHeight};
  return WindowToBoard(x, y, css, board, ViewportFor(board));
}

}  // namespace display
