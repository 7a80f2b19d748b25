/*
 * Holds the fixed-capacity list of allowed choices and turns a decider's answer, an index into
 * that list, into the choice itself.
 */
#include "game/seat_decider.h"

#include <stdexcept>
#include <string>

void ChoiceList::Add(const Choice& choice) {
  if (size_ == kCapacity) throw std::logic_error("ChoiceList: more choices than it can hold");
  items_[size_++] = choice;
}

const Choice& Decide(Game& g, const DecisionPoint& point, const ChoiceList& choices) {
  const std::size_t index = g.decider->Choose(g, point, choices.View());
  if (index >= choices.size()) {
    throw std::logic_error("the decider of seat " + std::to_string(point.seat) + " chose " +
                           std::to_string(index) + " of " + std::to_string(choices.size()) +
                           " choices");
  }
  // The reference points into `choices`, so it is valid only while the caller's list lives.
  return choices[index];
}
