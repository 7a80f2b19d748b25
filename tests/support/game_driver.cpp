#include "support/game_driver.h"

#include <stdexcept>

#include "board/panels.h"
#include "board/texts.h"
#include "display/board_surface.h"
#include "display/display_runtime.h"
#include "game/game_state.h"

namespace {

using display::InputEvent;
using display::WaitKind;

constexpr auto& Click = ClickEvent;
constexpr auto& Keys = KeysEvent;

InputEvent FunctionKey(int key) {
  InputEvent event;
  event.type = InputEvent::Type::kFunctionKey;
  event.function_key = key;
  return event;
}

InputEvent Close() {
  InputEvent event;
  event.type = InputEvent::Type::kClose;
  return event;
}

bool TextIs(const Game& g, int col, int row, std::string_view text) {
  const std::string shown = g.screen.Board().TextAt(col, row, 15);
  return shown.rfind(text, 0) == 0;
}

// Whether the board shows the text of `id` in the game's language at (col, row), its
// trailing blanks aside (the board's TextAt drops them).
bool TextIs(const Game& g, int col, int row, TextId id) {
  std::string_view text = Text(g, id);
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  return TextIs(g, col, row, text);
}

// The beginning of a card's name, up to its first blank or "-": "誘爆" of "誘爆-1".
std::string_view NameStem(std::string_view name) {
  return name.substr(0, name.find_first_of(" -"));
}

int Pixel(const Game& g, int x, int y) {
  return g.screen.Board().PixelAt(x, y);
}

}  // namespace

const char* PromptName(Prompt prompt) {
  switch (prompt) {
    case Prompt::kSetup:
      return "setup";
    case Prompt::kAirOffer:
      return "air attack offer";
    case Prompt::kAirTarget:
      return "air attack target";
    case Prompt::kSquadronPlayer:
      return "squadron strike player";
    case Prompt::kSquadronShip:
      return "squadron strike ship";
    case Prompt::kCardChoice:
      return "card choice";
    case Prompt::kForcedMinePlayer:
      return "forced mine player";
    case Prompt::kTargetShip:
      return "target ship";
    case Prompt::kOpeningMinePlayer:
      return "opening mine player";
    case Prompt::kOpeningShip:
      return "opening target ship";
    case Prompt::kRepair:
      return "repair";
    case Prompt::kDiscard:
      return "discard";
    case Prompt::kReplay:
      return "REPLAY ?";
    case Prompt::kSameConditions:
      return "same conditions ?";
    case Prompt::kNotice:
      return "notice";
    case Prompt::kChangePlayerKey:
      return "F1 dialog";
    case Prompt::kMessageTimeKey:
      return "F2 dialog";
    case Prompt::kOther:
      return "other";
  }
  return "?";
}

Prompt PromptOnBoard(const Game& g, WaitKind kind) {
  if (kind == WaitKind::kKey) {
    if (TextIs(g, 67, 13, TextId::kChangeWhom)) return Prompt::kChangePlayerKey;
    if (TextIs(g, 67, 13, TextId::kMessageTime)) return Prompt::kMessageTimeKey;
    return Prompt::kOther;
  }
  if (kind == WaitKind::kClickOrKey) return Prompt::kNotice;
  if (kind == WaitKind::kInput) return Prompt::kSetup;  // the starting points
  if (kind != WaitKind::kClick) return Prompt::kOther;
  if (!TextIs(g, 68, 1, TextId::kTitle) && !TextIs(g, 69, 12, TextId::kReplay) &&
      !TextIs(g, 67, 12, TextId::kSameConditions))
    return Prompt::kSetup;
  if (TextIs(g, 69, 12, TextId::kReplay)) return Prompt::kReplay;
  if (TextIs(g, 67, 12, TextId::kSameConditions)) return Prompt::kSameConditions;
  // The F-key dialogs blank rows 13 and 14 and nothing draws their prompt again, so each
  // prompt is told by what else it keeps on the board.
  if (TextIs(g, 66, 12, TextId::kCardToDiscard)) return Prompt::kDiscard;
  if (TextIs(g, 66, 12, TextId::kCardToPlay)) return Prompt::kCardChoice;
  if (TextIs(g, 66, 11, TextId::kSquadronStrike)) {
    std::string_view sinkings = Text(g, TextId::kSinkingsLeft);
    sinkings = sinkings.substr(0, sinkings.find_last_not_of(' ') + 1);
    return g.screen.Board().TextAt(66, 12, 14).find(sinkings) != std::string::npos
               ? Prompt::kSquadronShip
               : Prompt::kSquadronPlayer;
  }
  if (TextIs(g, 68, 11, TextId::kOpeningTorpedoBoat) ||
      TextIs(g, 68, 11, TextId::kOpeningSubmarine))
    return Prompt::kOpeningShip;
  if (TextIs(g, 68, 11, TextId::kOpeningMine)) return Prompt::kOpeningMinePlayer;
  if (TextIs(g, 68, 16, TextId::kPointAt)) {
    // Gunfire, a torpedo boat, a submarine and an induced explosion name their card above.
    for (const int card : {1, 91, 93, 103}) {
      if (TextIs(g, 68, 12, NameStem(CardName(g, card)))) return Prompt::kTargetShip;
    }
    // The repair's back button is the one that starts at x = 520.
    return Pixel(g, 520, 380) == 15 ? Prompt::kRepair : Prompt::kAirTarget;
  }
  if (TextIs(g, 68, 12, NameStem(CardName(g, 87)))) return Prompt::kForcedMinePlayer;
  // Later carriers of an air attack show only their name (and, unless an F-key blanked it,
  // the question).
  for (int carrier = 51; carrier <= kShipCount; ++carrier) {
    if (TextIs(g, 67, 12, ShipName(g, carrier))) return Prompt::kAirTarget;
  }
  if (Pixel(g, 550, 300) == 15 && Pixel(g, 550, 350) == 15) return Prompt::kAirOffer;
  return Prompt::kOther;
}

GameDriver::GameDriver(Policy policy)
    : policy_(std::move(policy)), check_(policy_.seed), rng_(policy_.seed) {}

void GameDriver::Script(std::vector<InputEvent> events) {
  script_.insert(script_.end(), events.begin(), events.end());
}

void GameDriver::CheckState(Prompt prompt) {
  for (const std::string& problem : CheckInvariants(game_->state)) {
    broken_.push_back("wait " + std::to_string(waits_) + " (" + PromptName(prompt) +
                      "): " + problem);
  }
}

display::BlockResult GameDriver::WaitEvent(WaitKind kind, int timeout_ms) {
  if (kind == WaitKind::kPause) {
    if (++pauses_ > policy_.pause_limit) throw std::runtime_error("the game took too many pauses");
    // A notice's pause: the invariants hold there too.
    if (game_ != nullptr && TextIs(*game_, 68, 1, TextId::kTitle)) CheckState(Prompt::kNotice);
    now_ms_ += timeout_ms;
    return {};
  }
  if (++waits_ > policy_.wait_limit) throw std::runtime_error("the game took too many waits");
  const Prompt prompt = game_ != nullptr ? PromptOnBoard(*game_, kind) : Prompt::kSetup;
  if (++seen_[prompt] == 1 && game_ != nullptr && !policy_.screenshot_dir.empty()) {
    std::string name = PromptName(prompt), error;
    for (char& c : name)
      if (c == ' ' || c == '?') c = '-';
    display::WritePng(game_->screen.Board(), policy_.screenshot_dir + "/" + name + ".png", error);
  }
  if (prompt == Prompt::kOther && game_ != nullptr && unrecognised_.size() < 5) {
    std::string column = "wait " + std::to_string(waits_) + ":";
    for (int row = 0; row < display::kTextRows; ++row)
      column += "\n  |" + game_->screen.Board().TextAt(64, row, 16);
    unrecognised_.push_back(column);
  }
  if (game_ != nullptr) {
    // Between games the tables hold no battle, so the invariants are a battle's only.
    const bool in_battle =
        prompt != Prompt::kSetup && prompt != Prompt::kReplay && prompt != Prompt::kSameConditions;
    if (in_battle) CheckState(prompt);
    if (observer_) observer_(*game_, prompt);
  }
  InputEvent event;
  if (!script_.empty()) {
    event = std::move(script_.front());
    script_.pop_front();
  } else {
    event = Choose(kind, prompt);
  }
  Record(event);
  return {event, false};
}

void GameDriver::Record(const InputEvent& event) {
  switch (event.type) {
    case InputEvent::Type::kClick:
      script_text_ += "click " + std::to_string(event.x) + " " + std::to_string(event.y) + "\n";
      break;
    case InputEvent::Type::kKeys:
      // The driver's keys are one character, or a number ended by Enter.
      if (event.keys.back() == display::kEnterKey) {
        script_text_ += "type ";
        for (std::size_t i = 0; i + 1 < event.keys.size(); ++i)
          script_text_ += event.keys[i];
        script_text_ += "\n";
      } else {
        script_text_ += "key " + event.keys.front() + "\n";
      }
      break;
    case InputEvent::Type::kFunctionKey:
      script_text_.append("f").append(std::to_string(event.function_key)).append("\n");
      break;
    case InputEvent::Type::kClose:
      script_text_ += "close\n";
      break;
    default:
      break;
  }
}

InputEvent GameDriver::FunctionKeyAnswer(Prompt prompt) {
  std::uniform_int_distribution<int> pick(0, 9);
  if (prompt == Prompt::kMessageTimeKey) {
    // Mostly no pause, sometimes a wait for every notice.
    const int roll = pick(rng_);
    return Keys({roll < 5 ? "0" : roll < 8 ? "9" : roll == 8 ? "x" : "3"});
  }
  const int roll = pick(rng_);
  if (policy_.switch_seats && roll < 3) {
    return Keys({std::to_string(1 + static_cast<int>(rng_() % game_->state.PlayerCount))});
  }
  if (roll < 3) return Keys({policy_.switch_open_mode ? "9" : "0"});
  if (roll < 5 && game_->state.PlayerCount < 8) return Keys({"8"});  // above: asked again
  return Keys({roll < 8 ? "0" : "q"});
}

InputEvent GameDriver::AnswerReplay() {
  if (policy_.replay_answers.empty()) return Close();
  const bool yes = policy_.replay_answers.front();
  policy_.replay_answers.pop_front();
  return YesNoClick(yes);
}

InputEvent GameDriver::Choose(WaitKind kind, Prompt prompt) {
  switch (kind) {
    case WaitKind::kKey:
      return FunctionKeyAnswer(prompt);
    case WaitKind::kClickOrKey:
      if (std::uniform_real_distribution<double>(0, 1)(rng_) < policy_.function_key_chance) {
        return FunctionKey(rng_() % 2 == 0 ? 1 : 2);  // the dialog runs, the notice waits on
      }
      return rng_() % 2 == 0 ? Keys({"k"}) : Click(300, 200);
    case WaitKind::kInput:
      return Keys({"0", display::kEnterKey});
    default:
      break;
  }
  if (prompt == Prompt::kReplay || prompt == Prompt::kSameConditions) return AnswerReplay();
  // A setup the script does not answer is the end of the run: the window is closed.
  if (prompt == Prompt::kSetup) return Close();
  if (prompt != Prompt::kSetup &&
      std::uniform_real_distribution<double>(0, 1)(rng_) < policy_.function_key_chance) {
    return FunctionKey(rng_() % 2 == 0 ? 1 : 2);
  }
  return ClickOneOf(OfferedTargets());
}

InputEvent GameDriver::ClickOneOf(const std::vector<Target>& targets) {
  double total = 0;
  for (const Target& target : targets)
    total += target.weight;
  if (total <= 0) return Click(10, 10);  // nothing offered: a click the prompt ignores
  double roll = std::uniform_real_distribution<double>(0, total)(rng_);
  for (const Target& target : targets) {
    roll -= target.weight;
    if (roll < 0) return Click(target.x, target.y);
  }
  return Click(targets.back().x, targets.back().y);
}

// Button faces (grey, colour 1) at the status column's button places, and the offered
// (light grey, colour 14) ship and squadron frames of every band.
std::vector<GameDriver::Target> GameDriver::OfferedTargets() const {
  const Game& g = *game_;
  std::vector<Target> targets;
  auto face = [&](int x, int y, double weight) {
    if (Pixel(g, x, y) == 1) targets.push_back({x, y, weight});
  };
  for (int k = 1; k <= 6; ++k)
    face(528, 229 + 25 * k, 1.0);  // hand buttons, left of their labels
  face(528, 415, 0.15);            // discard, or the discard dialog's way back
  face(528, 387, 0.15);            // back
  face(552, 307, 1.0);             // YES
  face(552, 357, 1.0);             // NO
  for (int q = 1; q <= 8; ++q) {
    const int c = (q - 1) / 4, r = (q - 1) % 4;
    face(533 + 50 * c, 297 + 42 * r, 1.0);  // player buttons, below their labels
  }
  for (int q = 1; q <= g.state.PlayerCount; ++q) {
    const int top = 18 * (q * g.state.BandRows + g.state.BandOffset) - 72;
    for (int k = 1; k <= 7; ++k) {
      if (Pixel(g, 72 * k - 70, top) == 14) targets.push_back({72 * k - 40, top + 18, 1.0});
    }
    if (Pixel(g, 505, top) == 14) targets.push_back({512, top + 18, 1.0});
  }
  return targets;
}

std::vector<InputEvent> AllPersonSetup(int players, int message_time, int starting_points) {
  SetupAnswers answers;
  answers.players = players;
  answers.persons.assign(static_cast<std::size_t>(players), true);
  answers.message_time = message_time;
  answers.starting_points = starting_points;
  return SetupEvents(answers);
}

std::vector<display::InputEvent> ComputerGameEvents(int players) {
  SetupAnswers answers;
  answers.players = players;
  answers.persons.assign(static_cast<std::size_t>(players), false);
  std::vector<display::InputEvent> events = SetupEvents(answers);
  events.push_back(YesNoClick(false));
  return events;
}

SetupAnswers TableAnswers(int players, std::vector<bool> persons, int level, int open_mode,
                          int message_time) {
  SetupAnswers answers;
  answers.players = players;
  answers.persons = std::move(persons);
  answers.temperament_level = level;
  answers.open_mode = open_mode;
  answers.message_time = message_time;
  return answers;
}
