// A backend that plays person seats the way a player would: at every block point it reads the
// board, picks one of the elements the prompt offers (a button face, a ship or squadron frame)
// and clicks inside it, so whole games run through the real click readers. Scripted events
// (the setup's answers) are handed over first. At every wait it checks the invariants and
// records which prompt was on the board.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "display/backend.h"
#include "flow/setup_answers.h"
#include "game/game.h"
#include "game/invariant_check.h"

// The setup's answers for a table of seats: persons[p - 1] tells whether seat p is a person.
SetupAnswers TableAnswers(int players, std::vector<bool> persons, int level, int open_mode,
                          int message_time);

enum class Prompt {
  kSetup,
  kAirOffer,
  kAirTarget,
  kSquadronPlayer,
  kSquadronShip,
  kCardChoice,
  kForcedMinePlayer,
  kTargetShip,
  kOpeningMinePlayer,
  kOpeningShip,
  kRepair,
  kDiscard,
  kReplay,
  kSameConditions,
  kNotice,
  kChangePlayerKey,
  kMessageTimeKey,
  kOther,
};
const char* PromptName(Prompt prompt);
// Which prompt the board shows at a wait of the given kind.
Prompt PromptOnBoard(const Game& g, display::WaitKind kind);

class GameDriver : public display::Backend {
 public:
  struct Policy {
    std::uint32_t seed = 1;
    // Answers to "REPLAY ?" and "条件は同じ ?", in order; when they run out the driver closes
    // the window instead.
    std::deque<bool> replay_answers;
    // The chance, at a click wait of a battle, to press F1 or F2 first.
    double function_key_chance = 0.01;
    // Whether F1 may switch a seat between person and computer (otherwise only 0, 9 and keys
    // that change nothing).
    bool switch_seats = false;
    // Whether F1 may switch the hands open or closed (its answer 9).
    bool switch_open_mode = true;
    // A fault when the game takes more waits than this.
    int wait_limit = 2'000'000;
    // And more pauses than this (a game of computers waits only in its notices' pauses).
    int pause_limit = 5'000'000;
    // When set, the board at the first wait of each prompt is written there as a PNG named
    // after the prompt (how the pictures of the README are made).
    std::string screenshot_dir;
  };

  explicit GameDriver(Policy policy);
  // The game whose board the driver reads; set once the game exists. Unless the game has a
  // watcher already, the driver's own checks every invariant after every operation, and the
  // first broken one ends the game with its report in Fatal().
  void Attach(Game& g) {
    game_ = &g;
    if (g.observer == nullptr) g.observer = &check_;
  }
  // Events handed over before the driver starts choosing (the setup's clicks).
  void Script(std::vector<display::InputEvent> events);
  // Called at every wait with the prompt on the board, before the event is chosen.
  void OnWait(std::function<void(const Game&, Prompt)> observer) {
    observer_ = std::move(observer);
  }

  const std::map<Prompt, int>& PromptsSeen() const { return seen_; }
  // Every broken invariant met at a wait, with the wait's number, empty when all held.
  const std::vector<std::string>& Broken() const { return broken_; }
  int Waits() const { return waits_; }
  // Every event handed over, as the lines of a headless script that plays the same session.
  const std::string& Script() const { return script_text_; }
  // The status column of the first few waits whose prompt was not recognised.
  const std::vector<std::string>& Unrecognised() const { return unrecognised_; }

  std::optional<display::InputEvent> PollEvent() override { return std::nullopt; }
  display::BlockResult WaitEvent(display::WaitKind kind, int timeout_ms) override;
  void Present(const display::BoardSurface&) override {}
  std::int64_t NowMs() override { return now_ms_; }
  void ReportFatal(const std::string& message) override { fatal_ = message; }
  bool IsInteractive() const override { return false; }
  const std::string& Fatal() const { return fatal_; }

 private:
  struct Target {
    int x, y;
    double weight;
  };
  display::InputEvent Choose(display::WaitKind kind, Prompt prompt);
  display::InputEvent ClickOneOf(const std::vector<Target>& targets);
  display::InputEvent AnswerReplay();
  display::InputEvent FunctionKeyAnswer(Prompt prompt);
  std::vector<Target> OfferedTargets() const;
  void CheckState(Prompt prompt);
  void Record(const display::InputEvent& event);

  Policy policy_;
  InvariantCheck check_;
  std::mt19937 rng_;
  Game* game_ = nullptr;
  std::deque<display::InputEvent> script_;
  std::function<void(const Game&, Prompt)> observer_;
  std::map<Prompt, int> seen_;
  std::vector<std::string> broken_;
  std::vector<std::string> unrecognised_;
  std::string script_text_;
  std::string fatal_;
  std::int64_t now_ms_ = 0;
  int waits_ = 0;
  int pauses_ = 0;
};

// The setup's answers for `players` computers at temperament level 5 with no notice time, then
// NO to "REPLAY ?": a whole game of computers plays itself out on these events.
std::vector<display::InputEvent> ComputerGameEvents(int players);

// Every seat a person, open mode NO.
std::vector<display::InputEvent> AllPersonSetup(int players, int message_time,
                                                int starting_points = -1);
