// How the page's input becomes the game's, in the window backend's terms: a key press (the
// browser's KeyboardEvent.key and its modifiers) and a press on the canvas. Pure, so that it
// is tested without a browser.
#pragma once

#include <optional>
#include <string_view>

#include "display/backend.h"
#include "display/window_geometry.h"

namespace display {

struct BrowserKey {
  std::string_view key;  // KeyboardEvent.key: "a", "Enter", "ArrowLeft", "F1", "Shift" ...
  bool ctrl = false, alt = false, meta = false;
  bool repeat = false;  // held down
  bool shift = false;
};

struct BrowserKeyInput {
  std::optional<InputEvent> event;  // nothing for a key that is no press of its own
  bool prevent_default = false;     // whether the browser's own action is prevented
};

BrowserKeyInput TranslateBrowserKey(const BrowserKey& key);

// The board pixel under a press at (x, y) CSS pixels from the corner of a canvas that CSS
// shows at `css` size, the press being the browser's press_count-th in a row (its
// MouseEvent.detail). Nothing off the canvas, and for the second press of a double click,
// which is not a press of its own.
std::optional<BoardPoint> CanvasToBoard(int x, int y, Size css, int press_count);

}  // namespace display
