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
// The repair of a damaged ship of CurrentPlayer chosen beforehand, as a person's pick would
// repair it, with no prompt: for a seat whose decisions come from a decider.
void RepairChosenShip(Game& g, int ship);
