#include "app/invariant_check.h"

#include <vector>

#include "app/state_json.h"

void InvariantCheck::AfterOperation(const GameState& state, Operation operation) {
  ++checks_;
  // A turn ends with every hand at five cards and no forced card in it; in between, a hand
  // may hold the drawn sixth.
  const InvariantMoment moment =
      operation == Operation::kTurn ? InvariantMoment::kBetweenTurns : InvariantMoment::kAny;
  const std::vector<std::string> broken = CheckInvariants(state, moment);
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
