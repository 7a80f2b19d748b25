/*
 * Turns a set of answers into the clicks and keys that the setup's questions wait for. The events
 * keep the order in which Setup asks, and a question that Setup skips gets no event, so that the
 * list stays in step with it. The coordinates lie inside the button frames of the setup and must
 * move with them.
 */
#include "flow/setup_answers.h"

#include <cstddef>
#include <utility>

using display::InputEvent;

InputEvent ClickEvent(int x, int y) {
  InputEvent event;
  event.type = InputEvent::Type::kClick;
  event.x = x;
  event.y = y;
  return event;
}

InputEvent KeysEvent(std::vector<std::string> keys) {
  InputEvent event;
  event.type = InputEvent::Type::kKeys;
  event.keys = std::move(keys);
  return event;
}

InputEvent YesNoClick(bool yes) {
  return yes ? ClickEvent(585, 307) : ClickEvent(585, 357);
}

std::vector<InputEvent> SetupEvents(const SetupAnswers& answers) {
  const int players = answers.players;
  std::vector<bool> persons = answers.persons;
  persons.resize(static_cast<std::size_t>(players), false);
  // Tests the caller's list, not the padded copy, so a given list of computers only stays as it
  // is.
  if (answers.persons.empty()) persons.back() = true;
  std::vector<InputEvent> events;
  // The middle of the button: for 4 players x is 208, which the setup reads back as (208 + 56 + 6)
  // / 60 = 4.
  events.push_back(ClickEvent(60 * players - 32, 250));  // the number of players
  bool some_person = false, some_computer = false;
  for (int p = 1; p <= players; ++p) {
    const bool person = persons[static_cast<std::size_t>(p - 1)];
    some_person = some_person || person;
    some_computer = some_computer || !person;
    // 変 更 switches a seat from its default (only the last seat a person).
    if (person != (p == players)) events.push_back(ClickEvent(500, 117 + 36 * p));
  }
  events.push_back(ClickEvent(540, 90));  // 選択終了
  if (some_computer) events.push_back(ClickEvent(60 * answers.temperament_level + 28, 135));
  if (some_person) {
    if (answers.starting_points >= 0) {
      events.push_back(ClickEvent(300, 350));  // the unmarked area under the buttons
      std::vector<std::string> keys;
      for (const char c : std::to_string(answers.starting_points))
        keys.emplace_back(1, c);
      keys.emplace_back(display::kEnterKey);
      events.push_back(KeysEvent(keys));
    }
    // Indexed by open_mode: NO, YES, the strip. Needed after starting points too, as the setup
    // then asks this question again.
    const std::pair<int, int> open_mode_click[] = {{400, 240}, {250, 240}, {300, 420}};
    const auto [x, y] = open_mode_click[answers.open_mode];
    events.push_back(ClickEvent(x, y));
  }
  events.push_back(ClickEvent(60 * answers.message_time + 58, 378));  // the notice time
  return events;
}
