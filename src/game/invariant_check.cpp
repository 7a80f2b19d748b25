#include "game/invariant_check.h"

#include <vector>

#include "game/state_json.h"

void InvariantCheck::AfterOperation(const GameState& state, Operation operation) {
  // The model holds from the deal of a battle to its last turn; the setup, the clearing after
  // a battle (the deck count is set again only by the next deal) and the questions after the
  // game work on a state that is not yet, or no longer, a battle.
  if (operation == Operation::kBattleStart) in_battle_ = true;
  if (operation == Operation::kBattleEnd || operation == Operation::kVictory) in_battle_ = false;
  if (!in_battle_) return;
  ++checks_;
  // A turn ends with every hand at five cards and no forced card in it; in between, a hand
  // may hold the drawn sixth.
  const InvariantMoment moment =
      operation == Operation::kTurn ? InvariantMoment::kBetweenTurns : InvariantMoment::kAny;
  std::vector<std::string> broken = CheckInvariants(state, moment);
  if (!HeldRowsInStep(state)) broken.push_back("the index of held rows is out of step");
  if (!broken.empty()) {
    std::string problems;
    for (const std::string& name : broken)
      problems += (problems.empty() ? "" : "; ") + name;
    Fail(state, operation, problems);
  }
  if (operation == Operation::kTurn && ++turns_ > turn_limit_) {
    Fail(state, operation,
         "the game has not ended after " + std::to_string(turn_limit_) + " turns");
  }
}

void InvariantCheck::Fail(const GameState& state, Operation operation,
                          const std::string& problems) const {
  throw InvariantBroken("seed " + std::to_string(seed_) + ": after " + OperationName(operation) +
                        ": " + problems + "\nstate " + StateJson(state));
}
