// How a bot player answers a prompt from what its board offers. The rules' computer decides
// from the whole game state, which a client never has; the bot has only its board, and takes:
//   1. a framed ship: outside its own band when any is framed there, the one whose band shows
//      the lowest Value (closest to sinking), then the highest Strength; a squadron marker
//      only when no ship is framed;
//   2. NO of a YES / NO pair (it never flies an air attack, and ends a game at "REPLAY ?");
//   3. a card of the hand list, at random among those that can be chosen, but not one that
//      led this turn to a prompt with nothing to take but a back button or straight back to
//      the list; when every card did,
//      the button under the list (discard), and then any card of the list that follows;
//   4. a player button, at random;
//   5. the only other button there is (a back button).
// A prompt that offers nothing it reads, or that ignores its click, gets the offered places
// one after the other and then clicks anywhere on the board.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <set>

#include "bot/board_reading.h"

namespace bot {

struct Click {
  int x = 0, y = 0;
  friend bool operator==(const Click&, const Click&) = default;
};

// What the bot remembers of its own turn, for rule 3.
struct TurnMemory {
  int last_hand_slot = 0;  // the card chosen at the last prompt, 0 none
  bool chose_bottom = false;
  std::set<int> dead_slots;
};

class Rule {
 public:
  explicit Rule(std::uint64_t seed) : random_(seed) {}
  // The click for a prompt of `seat`'s turn, or nothing when the board offers nothing the rule
  // reads.
  std::optional<Click> Choose(const Offer& offer, int seat);
  // The `attempt`-th click (1, 2, ...) at a prompt that ignored the clicks before it: the
  // offered places in board order, then anywhere on the board.
  Click Fallback(const Offer& offer, int attempt);
  // A new turn: what the last one taught is forgotten.
  void NewTurn() { memory_ = {}; }

 private:
  int Pick(std::size_t count);

  std::mt19937_64 random_;
  TurnMemory memory_;
};

}  // namespace bot
