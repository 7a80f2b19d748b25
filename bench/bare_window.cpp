// The reference for the window's start: a bare SDL window of the board's size at the game's
// default factor, filled through its plain window surface, with the same first-frame line as
// the game (ZARUBATOSU_FIRST_FRAME_LOG). It then waits for its close like the game does.
// Usage: bare_window [SCALE]
#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "display/first_frame_log.h"

namespace {

// The board's size; the bench does not link the game, so the figures stand here.
constexpr int kWidth = 640;
constexpr int kHeight = 432;
constexpr int kDefaultScale = 2;

void Fill(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
  SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::atoi(argv[1]) : kDefaultScale;
  if (scale < 1 || scale > 16) {
    std::cerr << "usage: bare_window [SCALE 1 to 16]\n";
    return 2;
  }
  // A plain window surface, as the game's software renderer uses, not one SDL makes from a
  // texture of an accelerated renderer.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "bare_window: " << SDL_GetError() << '\n';
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                       kHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::cerr << "bare_window: " << SDL_GetError() << '\n';
    SDL_Quit();
    return 1;
  }
  display::FirstFrameLog log;
  Fill(window);
  log.NotePresented();
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      Fill(window);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
