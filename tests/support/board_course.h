// What a board shows over a whole game, folded into one value: its text layer, the cursor and
// the colour after every operation, and its graphics layer after every turn and before every
// wait. Two games that draw the same have the same value.
#pragma once

#include <cstdint>
#include <cstring>

#include "display/display_runtime.h"
#include "game/observer.h"

class BoardCourseFold {
 public:
  void Fold(const display::BoardSurface& board, const display::Runtime& screen,
            Operation operation) {
    for (const display::TextCell& cell : board.TextCells())
      Mix(display::BitCopy<std::uint64_t>(cell));
    Mix(static_cast<std::uint64_t>(screen.CursorColumn()) << 32 |
        static_cast<std::uint64_t>(screen.CursorRow()) << 8 |
        static_cast<std::uint64_t>(screen.TextColour()));
    if (operation != Operation::kTurn && operation != Operation::kWait) return;
    const auto pixels = board.GraphicsCopy();
    for (std::size_t i = 0; i + 8 <= pixels.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, pixels.data() + i, sizeof(word));
      Mix(word);
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  void Mix(std::uint64_t word) {
    hash_ = (hash_ ^ word) * 0x100000001b3u;
    hash_ ^= hash_ >> 29;
  }

  std::uint64_t hash_ = 0xcbf29ce484222325u;
};
