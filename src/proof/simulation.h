// The simulation mode: many whole games of computers only, each the real program (setup,
// battles, turns, "REPLAY ?") on its own headless runtime, answered by a script of the
// setup's clicks and NO, side by side on threads; then a summary of what happened.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/language.h"
#include "game/observer.h"
#include "game/tables.h"
#include "search/search_player.h"

struct SimulationSettings {
  int games = 1;
  int players = 8;
  int level = 5;
  std::int64_t first_seed = 1;  // game k (from 0) plays seed first_seed + k
  int jobs = 1;
  bool check = false;
  bool signature = false;
  Language language =
      Language::kJapanese;  // the games play the same in each; only the boards differ
  bool undrawn = false;     // on a runtime that draws nothing and runs no pause
  // The searching player's seats and settings; with rotate_seats game k has them k seats on.
  std::vector<int> search_seats;
  SearchSettings search;
  bool rotate_seats = false;
};

// The searching seats of the game with `seed`.
std::vector<int> SearchSeatsOf(const SimulationSettings& settings, std::int64_t seed);

// What one game did.
struct GameRecord {
  int battles = 0;
  int turns = 0;
  int winner = 0;
  int winner_temperament = 0;
  int winner_points = 0;
  std::array<int, kSinkCauseCount> sinkings{};
  std::array<int, kAttackCount> attacks{};
  std::array<int, kAttackCount> hits{};
  std::int64_t checks = 0;
  std::uint64_t signature = 0;
  std::string failure;  // "" the game ended at "REPLAY ?" with every check holding
  // With searching seats: the first one, whether a searching seat won, the first one's points
  // less the best other seat's at the end, and what the search did.
  int search_seat = 0;
  bool search_won = false;
  int search_margin = 0;
  // For each other seat's temperament: the seats of it, and those the first ended above.
  std::array<int, 3> search_faced{};
  std::array<int, 3> search_ahead{};
  SearchStatistics search;
};

// Plays game k of the settings to its end.
GameRecord SimulateGame(const SimulationSettings& settings, std::int64_t seed);

struct SimulationSummary {
  SimulationSettings settings;
  int games = 0;  // played to the end
  std::int64_t battles = 0;
  std::int64_t turns = 0;
  std::array<int, kMaxPlayers + 1> wins_by_seat{};
  std::array<int, 3> wins_by_temperament{};
  std::int64_t winner_points = 0;
  int min_winner_points = 0, max_winner_points = 0;
  std::array<std::int64_t, kSinkCauseCount> sinkings{};
  std::array<std::int64_t, kAttackCount> attacks{};
  std::array<std::int64_t, kAttackCount> hits{};
  std::int64_t checks = 0;
  std::uint64_t signature = 0;  // over every game in seed order
  std::string failure;          // of the first game in seed order that failed
  double seconds = 0;
  // Games with searching seats: won by one of them, by the first one's seat, and in all.
  int search_wins = 0;
  std::array<int, kMaxPlayers + 1> search_games_by_seat{};
  std::array<int, kMaxPlayers + 1> search_wins_by_seat{};
  std::int64_t search_margin = 0;
  std::array<int, 3> search_faced{};
  std::array<int, 3> search_ahead{};
  SearchStatistics search;
};

// The 95 % confidence interval of a rate of `wins` in `games` (Wilson's score interval).
struct RateInterval {
  double low = 0, high = 0;
};
RateInterval WinRateInterval(int wins, int games);

// Runs every game; `progress` gets a line now and then once the run takes over a second.
SimulationSummary Simulate(const SimulationSettings& settings, std::ostream& progress,
                           bool progress_is_terminal);
// The summary as the player reads it.
std::string SummaryText(const SimulationSummary& summary);
