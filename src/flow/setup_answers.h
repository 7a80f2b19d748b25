// The setup's questions answered as a player would answer them: the clicks and keys, in
// order, for a chosen set of seats and settings. Simulations and test drivers hand them to
// the real setup instead of filling the state in behind its back.
#pragma once

#include <string>
#include <vector>

#include "display/backend.h"

struct SetupAnswers {
  int players = 4;
  // persons[p - 1] tells whether seat p is a person; by default only the last seat is.
  std::vector<bool> persons;
  int temperament_level = 5;  // asked when a computer plays
  // Asked when a person plays: 0 closed, 1 open, 2 open with the ranking display (the
  // unmarked strip below the buttons).
  int open_mode = 0;
  int message_time = 0;
  int starting_points = -1;  // >= 0: the hidden starting-points question is answered too
};
std::vector<display::InputEvent> SetupEvents(const SetupAnswers& answers);

display::InputEvent ClickEvent(int x, int y);
display::InputEvent KeysEvent(std::vector<std::string> keys);
// A click on YES or NO of the yes/no buttons ("REPLAY ?", "条件は同じ ?").
display::InputEvent YesNoClick(bool yes);
