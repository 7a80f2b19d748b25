// The window: SDL2 behind a plain interface, so that no other file sees SDL.
#pragma once

#include <memory>
#include <string>

#include "display/backend.h"

namespace display {

struct WindowOptions {
  int scale = 0;            // whole factor of the board; 0: the largest that fits the desktop
  bool fullscreen = false;  // start in desktop full screen
  std::string title;        // the window's title, the game's in its language
  // What the player can do where no window can be opened.
  std::string without_window = "run with --headless to play without one";
};

// Opens the window; returns nullptr with a one-line reason in `error` when no display can be
// opened.
std::unique_ptr<Backend> OpenWindow(const WindowOptions& options, std::string& error);

}  // namespace display
