// The battle log: one short line for each thing that happens on the board, in the game's own
// words and names in the game's language, built from what the game tells its observer. Each
// turn's marker, cards played and what they were aimed at, hits and misses, damage, sinkings
// with the seat that gained the points, mines, smoke, squadrons, repairs and reinforcements,
// and the start and end of each battle with the points. Every line of a seat's doing starts
// with that seat. It tells only what the board shows: a card is named once it is played, and
// a card that goes without effect (a forced card with nothing to aim at, a card thrown away)
// is told as thrown away, unnamed; beyond the board it names only the seats the searching
// player takes. It only reads the state: the game goes on exactly as without it.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "display/side_text.h"
#include "game/language.h"
#include "game/observer.h"

namespace display {
class Runtime;
}

// A line of the log: runs of text in the board's text colours, a seat's number in the colour
// of its label (blue for a person, red for a computer).
using LogLine = display::SideLine;

class BattleLog : public GameObserver {
 public:
  // `clear`, when given, takes the lines of the last game away when a new one begins.
  BattleLog(Language language, std::function<void(const LogLine&)> write,
            std::function<void()> clear = {})
      : language_(language), write_(std::move(write)), clear_(std::move(clear)) {}

  void AfterOperation(const GameState& state, Operation operation) override;
  void OnSinking(const GameState& state, int ship, SinkCause cause) override;
  void OnAttack(const GameState& state, Attack attack, bool hit) override;
  void OnShipDealt(const GameState& state, int ship) override;
  void OnRepair(const GameState& state, int ship) override;
  void OnTurnStart(const GameState& state) override;
  void OnBattleScore(const GameState& state, int seat, int change) override;
  void OnReplay(const GameState& state) override;
  // The seats the searching player takes: at each battle start, and at the first play of a
  // game taken up from a save, a line names those of them that are computer seats in play, so
  // that a person knows which opponents look ahead.
  void MarkSearchingSeats(std::vector<int> seats) { searching_ = std::move(seats); }

 private:
  // What a turn that told nothing else did, as far as the board showed it.
  enum class Quiet { kNothing, kThrownAway, kRepairedNothing };

  void Write(const LogLine& line);
  // The line of the card being played, once: at the first sinking it makes, or when its
  // effect is over.
  void WritePlay(const GameState& state, Operation operation);
  void WriteBattleEnd(const GameState& state);
  // Follows a turn's doings that may leave no other line.
  void NoteTurnOperation(const GameState& state, Operation operation);
  void WriteQuietTurn(const GameState& state);
  void WriteSearchingSeats(const GameState& state);

  Language language_;
  std::function<void(const LogLine&)> write_;
  std::function<void()> clear_;
  bool play_written_ = false;
  bool repaired_ = false;   // the repair under way gave a hit back
  bool turn_open_ = false;  // a turn's marker is written and its end not yet heard
  bool turn_told_ = false;  // a line followed the marker
  Quiet quiet_ = Quiet::kNothing;
  int quiet_card_ = 0;                  // the repair card of Quiet::kRepairedNothing
  int mines_at_turn_start_ = 0;         // on the current player's fleet, which a sweep gives back
  std::vector<LogLine> battle_scores_;  // the -10 and +10 lines, told after the battle's end
  std::vector<int> searching_;
  bool searching_written_ = false;
};

// Takes the lines beside the board away, when the screen's backend shows them.
std::function<void()> LogClearer(display::Runtime& screen);

// Where the program's log goes: beside the board when the screen's backend shows lines there,
// and to `file`, when there is one, as plain text (a seat as its number), one line each,
// flushed as it goes.
std::function<void(const LogLine&)> LogWriter(display::Runtime& screen, std::ostream* file);
