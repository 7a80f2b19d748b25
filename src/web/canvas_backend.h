// The page: the composed board on the HTML canvas, and the browser's mouse and keyboard turned
// into the game's few kinds of input. Nothing else in the program sees the browser.
#pragma once

#include <memory>
#include <string>

#include "display/backend.h"

namespace display {

// Takes the page's canvas (id "canvas") for the board and listens to the page's input.
std::unique_ptr<Backend> OpenCanvas();

// Ends the canvas's wait now, without an event: something else arrived for the loop.
void InterruptCanvasWait();

// Shows a line of the page's own below the board ("" hides it).
void ShowPageStatus(const std::string& message);
// Shows such a line as a fault, which a screen reader reads out at once.
void ShowPageAlert(const std::string& message);
// Shows such a line until the player's next click or key on the page.
void ShowPageNotice(const std::string& message);

}  // namespace display
