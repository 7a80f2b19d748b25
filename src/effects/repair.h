// Repair: one gunfire hit taken back, with every induced explosion on the same ship.
#pragma once

struct Game;

enum class Chooser { kPerson, kComputer };
enum class RepairResult {
  kRepaired,  // the effect is over and the card is used
  kBack,      // a person pressed "戻る": the card stays in the hand
};

// A person picks the damaged ship on the board (and may go back); a computer takes back the
// largest hit anywhere in its fleet.
RepairResult RepairShip(Game& g, Chooser chooser);
