/*
 * Picks a click from an offer in a fixed order of preference, with a small memory of the turn that
 * steers it away from cards that led nowhere. Choose judges the last card by what the next prompt
 * offers, so it has to see each new prompt once and in order. Fallback leaves that memory alone
 * and walks through the offered places before it clicks at random.
 */
#include "bot/bot_rule.h"

#include <algorithm>
#include <vector>

namespace bot {

namespace {

constexpr int kHandTop = 218;
constexpr int kHandPitch = 25;
// The button under the hand list (discard, or back in the discard dialog) starts here.
constexpr int kBelowList = 395;

// A box whose top is at 268 is slot 2: (268 - 218) / 25.
int HandSlot(const Button& button) {
  return (button.box.y1 - kHandTop) / kHandPitch;
}

Click CentreOf(const Box& box) {
  return {box.CentreX(), box.CentreY()};
}

// The passes run from other seats' ships to other seats' markers, then to the own ships and own
// markers; the first pass that finds a frame ends the search.
std::optional<Click> ChooseFrame(const std::vector<Frame>& frames, int seat) {
  std::vector<const Frame*> candidates;
  for (const bool others_only : {true, false}) {
    for (const bool markers : {false, true}) {
      for (const Frame& frame : frames) {
        if (frame.marker == markers && (!others_only || frame.seat != seat))
          candidates.push_back(&frame);
      }
      if (!candidates.empty()) break;
    }
    if (!candidates.empty()) break;
  }
  if (candidates.empty()) return std::nullopt;
  // Unreadable values count as the highest.
  auto value = [](const Frame* f) { return f->value < 0 ? 100 : f->value; };
  // Of two frames with value 3 and strengths 5 and 7 the second wins; on a full tie the earlier
  // one stays.
  const Frame* best = *std::min_element(candidates.begin(), candidates.end(),
                                        [&value](const Frame* a, const Frame* b) {
                                          if (value(a) != value(b)) return value(a) < value(b);
                                          return a->strength > b->strength;
                                        });
  return CentreOf(best->box);
}

// The pointers refer into the offer and hold only while it exists unchanged.
std::vector<const Button*> OfShape(const Offer& offer, ButtonShape shape) {
  std::vector<const Button*> found;
  for (const Button& button : offer.buttons)
    if (button.shape == shape) found.push_back(&button);
  return found;
}

}  // namespace

// The count must be at least 1, since 0 - 1 would wrap to the largest size_t.
int Rule::Pick(std::size_t count) {
  return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random_));
}

std::optional<Click> Rule::Choose(const Offer& offer, int seat) {
  const std::vector<const Button*> hand = OfShape(offer, ButtonShape::kHand);
  const std::vector<const Button*> others = OfShape(offer, ButtonShape::kOther);
  // Taken out before any return, so a card followed by a frame, a NO or a player button is not
  // marked dead.
  const int chosen_before = memory_.last_hand_slot;
  memory_.last_hand_slot = 0;
  if (std::optional<Click> frame = ChooseFrame(offer.frames, seat)) return frame;
  if (const std::vector<const Button*> no = OfShape(offer, ButtonShape::kNo); !no.empty())
    return CentreOf(no.front()->box);
  if (!hand.empty()) {
    // The list after the bottom button ignores dead slots, and the card picked there is not
    // remembered, so it cannot become a dead slot itself.
    if (memory_.chose_bottom) {
      memory_.chose_bottom = false;
      return CentreOf(hand[static_cast<std::size_t>(Pick(hand.size()))]->box);
    }
    // A card that brought the list straight back did nothing: it is not chosen again.
    if (chosen_before != 0) memory_.dead_slots.insert(chosen_before);
    std::vector<const Button*> alive;
    for (const Button* button : hand)
      if (!memory_.dead_slots.contains(HandSlot(*button))) alive.push_back(button);
    if (alive.empty()) {
      for (const Button* button : others) {
        if (button->box.y1 < kBelowList) continue;
        memory_.chose_bottom = true;
        return CentreOf(button->box);
      }
      // Without a button below the list, the dead cards are all that is left to try.
      alive = hand;
    }
    const Button* button = alive[static_cast<std::size_t>(Pick(alive.size()))];
    memory_.last_hand_slot = HandSlot(*button);
    return CentreOf(button->box);
  }
  if (const std::vector<const Button*> players = OfShape(offer, ButtonShape::kPlayer);
      !players.empty())
    return CentreOf(players[static_cast<std::size_t>(Pick(players.size()))]->box);
  if (!others.empty()) {
    // A card that leads to nothing but a way back is not chosen again this turn.
    if (chosen_before != 0) memory_.dead_slots.insert(chosen_before);
    return CentreOf(others.front()->box);
  }
  return std::nullopt;
}

Click Rule::Fallback(const Offer& offer, int attempt) {
  std::vector<Click> places;
  for (const Frame& frame : offer.frames)
    places.push_back(CentreOf(frame.box));
  for (const Button& button : offer.buttons)
    places.push_back(CentreOf(button.box));
  // With 2 frames and 3 buttons, attempts 1 to 5 take them in that order and attempt 6 is the
  // first random one.
  const auto index = static_cast<std::size_t>(attempt - 1);
  if (index < places.size()) return places[index];
  return {std::uniform_int_distribution<int>(0, display::kBoardWidth - 1)(random_),
          std::uniform_int_distribution<int>(0, display::kBoardHeight - 1)(random_)};
}

}  // namespace bot
