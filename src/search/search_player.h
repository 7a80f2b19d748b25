// The searching player: a computer seat that makes each decision a person makes by looking
// ahead. For every choice worth a look it plays the battle on from that position many times,
// each time with the cards it cannot see dealt afresh (LookaheadState), and takes the choice
// whose battles ended best for it on average (BattleResult: its points less the best other
// seat's). It reads only what a person at its seat could know, and draws from a random source
// of its own, seeded from the game's seed and the seat, never from the game's.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/observer.h"
#include "game/random.h"
#include "game/seat_decider.h"
#include "search/lookahead.h"
#include "search/seat_view.h"

struct SearchSettings {
  static constexpr int kDefaultBudget = 4000;
  int budget = kDefaultBudget;  // look-aheads per decision; 0 plays by the quick judgement
  int time_ms = 0;              // above 0: a time limit per decision instead of the budget
  int threads = 1;              // look-aheads side by side; a budgeted decision is the same
  // The most choices one decision looks ahead from; 0: as many as the budget serves well, from
  // 4 for a small one to 12 from 960 look-aheads on.
  int candidates = 0;
  OwnSeatPlay own_seat = OwnSeatPlay::kComputer;
  int win_bonus = 30;
  // From these points on a seat may win in the next battle: a look-ahead that ends its battle
  // with a seat there and no winner plays on until a battle decides the game (at most two more),
  // which won 61 % of 4-seat games where stopping at the battle's end won 51 %.
  int past_points = 60;
};

// What the searching seats have done so far.
struct SearchStatistics {
  std::int64_t decisions = 0;   // asked
  std::int64_t searched = 0;    // with more than one choice worth a look
  std::int64_t lookaheads = 0;  // battles played on
  double seconds = 0;           // spent deciding
  double longest = 0;           // the longest decision, in seconds
  std::int64_t dropped = 0;     // samples left out of a decision's tally for a fault in them
  // The timed decisions by their length in whole milliseconds, the last from a second on.
  std::array<std::int64_t, 1001> by_millisecond{};
};

// The median length of the timed decisions, in seconds, to the millisecond.
double MedianSeconds(const SearchStatistics& statistics);

struct SearchArms;

class SearchPlayers : public SeatDecider, public GameObserver {
 public:
  // The searching seats; `seed` is the game's, each seat's own source follows from it.
  SearchPlayers(std::vector<int> seats, SearchSettings settings, std::int64_t seed);
  ~SearchPlayers() override;

  bool Decides(const Game& g, int seat) override;
  std::size_t Choose(const Game& g, const DecisionPoint& point,
                     std::span<const Choice> choices) override;
  // Each seat has seen nothing of the game before the save, and its own source starts again
  // from the saved game's seed and the seat.
  void Resumed(const Game& g) override;
  // Each seat watches the game for what it sees.
  void AfterOperation(const GameState& state, Operation operation) override;
  void OnAttack(const GameState& state, Attack attack, bool hit) override;

  const SearchStatistics& Statistics() const { return statistics_; }
  bool Searches(int seat) const;

 private:
  struct Seat;
  Seat* SeatOf(int seat);
  std::size_t CandidateLimit() const;
  std::size_t Search(const GameState& state, Seat& seat, const DecisionPoint& point,
                     std::span<const Choice> choices);
  // Plays samples [first, last) of every candidate still running into their sums, each
  // sample a deal and chances of its own; returns the samples played, fewer when the
  // deadline came first.
  int PlaySamples(const GameState& state, const Seat& seat, const DecisionPoint& point,
                  SearchArms& arms, std::uint64_t decision_seed, int first, int last,
                  std::chrono::steady_clock::time_point deadline);
  // One sample: a deal of the unseen cards and the game's chances from `random`, played on
  // with every candidate still running into `results`; false, with nothing counted, when a
  // look-ahead of it met a fault.
  bool PlaySample(Lookahead& lookahead, const GameState& state, const Seat& seat,
                  const DecisionPoint& point, const SearchArms& arms, SeededRandom& random,
                  std::span<std::int64_t> results) const;
  Lookahead& Workspace(std::size_t thread);

  SearchSettings settings_;
  std::vector<std::unique_ptr<Seat>> seats_;
  std::vector<std::unique_ptr<Lookahead>> workspaces_;
  SearchStatistics statistics_;
  double seconds_per_lookahead_ = 0;  // measured, for a time limit
};
