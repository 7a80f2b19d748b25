/*
 * Plays whole games between computers and folds what they did into one summary and its printed
 * text. Simulate starts worker threads that each draw the next game index from a shared atomic
 * counter and write into the record of that index. SimulateGame builds a backend, runtime, random
 * source and observers for one game and runs ProgramFlow on them; the observers fill the record
 * while the game goes on. Once the threads are joined, AddRecord sums the records in seed order,
 * so the totals do not depend on which thread finished first. SummaryText then formats the summary
 * without changing it.
 */
#include "proof/simulation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "flow/course.h"
#include "flow/setup_answers.h"
#include "flow/victory.h"
#include "game/game.h"
#include "game/invariant_check.h"
#include "game/random.h"
#include "proof/signature.h"

namespace {

// A seat's points less the best of the other seats'.
int MarginOf(const GameState& state, int seat) {
  // A floor that the first other seat is meant to replace. With 12 points for `seat` and 9 and 15
  // for the others, the best other is 15 and the margin -3.
  int best_other = -1'000'000;
  for (int q = 1; q <= state.PlayerCount; ++q) {
    if (q != seat) best_other = std::max(best_other, state.PlayerTable[q].Points);
  }
  return state.PlayerTable[seat].Points - best_other;
}

// Counts what one game does into its record.
class GameStatistics : public GameObserver {
 public:
  explicit GameStatistics(GameRecord& record) : record_(record) {}

  // The winner is recorded at kVictory alone. A game that stops before it leaves the winner at 0,
  // which SimulateGame reports as a failure.
  void AfterOperation(const GameState& state, Operation operation) override {
    if (operation == Operation::kTurn) ++record_.turns;
    if (operation == Operation::kBattleEnd) ++record_.battles;
    if (operation == Operation::kVictory) {
      record_.winner = Winner(state);
      record_.winner_temperament = state.PlayerTable[record_.winner].Temperament;
      record_.winner_points = state.PlayerTable[record_.winner].Points;
      // search_seat has to be in the record before the game starts, since it decides here whether
      // the standing is counted; 0 means that no seat searches.
      if (record_.search_seat != 0) CountSearchStanding(state);
    }
  }
  void OnSinking(const GameState&, int, SinkCause cause) override {
    ++record_.sinkings[static_cast<std::size_t>(cause)];
  }
  void OnAttack(const GameState&, Attack attack, bool hit) override {
    ++record_.attacks[static_cast<std::size_t>(attack)];
    // A hit is counted on top of its attack, so the hits of a kind never exceed its attacks.
    if (hit) ++record_.hits[static_cast<std::size_t>(attack)];
  }

 private:
  // Where the first searching seat ended: against the best other seat, and against each.
  void CountSearchStanding(const GameState& state) {
    const int seat = record_.search_seat;
    record_.search_margin = MarginOf(state, seat);
    for (int q = 1; q <= state.PlayerCount; ++q) {
      if (q == seat) continue;
      const auto temperament = static_cast<std::size_t>(state.PlayerTable[q].Temperament);
      ++record_.search_faced[temperament];
      // Strictly more points are needed: a seat level with the first searching seat counts as
      // faced but not as ended above.
      if (state.PlayerTable[seat].Points > state.PlayerTable[q].Points)
        ++record_.search_ahead[temperament];
    }
  }

  // Held by reference, so the record must outlive the observer; SimulateGame declares it first.
  GameRecord& record_;
};

// The setup's answers for seats of computers only, then NO to "REPLAY ?".
std::vector<display::InputEvent> SimulationEvents(const SimulationSettings& settings) {
  SetupAnswers answers;
  answers.players = settings.players;
  answers.persons.assign(static_cast<std::size_t>(settings.players), false);
  answers.temperament_level = settings.level;
  answers.message_time = 0;
  std::vector<display::InputEvent> events = SetupEvents(answers);
  events.push_back(YesNoClick(false));
  return events;
}

// Takes finished games only, since the winner's seat and temperament are used as indexes. Call it
// in seed order: the signature depends on the order of the folds, though the sums do not.
void AddRecord(SimulationSummary& summary, const GameRecord& record) {
  // The least starts at 0, so the first game has to set it whatever its points; otherwise winners
  // with 20 and 30 points would show a least of 0. The test must therefore stand before the count
  // of games goes up.
  if (summary.games == 0 || record.winner_points < summary.min_winner_points)
    summary.min_winner_points = record.winner_points;
  summary.max_winner_points = std::max(summary.max_winner_points, record.winner_points);
  ++summary.games;
  summary.battles += record.battles;
  summary.turns += record.turns;
  ++summary.wins_by_seat[static_cast<std::size_t>(record.winner)];
  ++summary.wins_by_temperament[static_cast<std::size_t>(record.winner_temperament)];
  summary.winner_points += record.winner_points;
  for (std::size_t c = 0; c < summary.sinkings.size(); ++c)
    summary.sinkings[c] += record.sinkings[c];
  for (std::size_t a = 0; a < summary.attacks.size(); ++a) {
    summary.attacks[a] += record.attacks[a];
    summary.hits[a] += record.hits[a];
  }
  summary.checks += record.checks;
  summary.signature = CombineSignatures(summary.signature, record.signature);
  // What follows is meaningful only with searching seats; without them search_seat is 0, and that
  // slot of the tables by seat stays untouched.
  if (record.search_seat == 0) return;
  const auto seat = static_cast<std::size_t>(record.search_seat);
  ++summary.search_games_by_seat[seat];
  if (record.search_won) {
    ++summary.search_wins;
    ++summary.search_wins_by_seat[seat];
  }
  summary.search_margin += record.search_margin;
  for (std::size_t t = 0; t < record.search_faced.size(); ++t) {
    summary.search_faced[t] += record.search_faced[t];
    summary.search_ahead[t] += record.search_ahead[t];
  }
  SearchStatistics& search = summary.search;
  search.decisions += record.search.decisions;
  search.searched += record.search.searched;
  search.lookaheads += record.search.lookaheads;
  search.seconds += record.search.seconds;
  // The one figure of the search that is a maximum and not a sum.
  search.longest = std::max(search.longest, record.search.longest);
  search.dropped += record.search.dropped;
  // The counts by millisecond are added slot by slot, so that the median can be taken over the
  // decisions of all games together.
  for (std::size_t ms = 0; ms < search.by_millisecond.size(); ++ms)
    search.by_millisecond[ms] += record.search.by_millisecond[ms];
}

// The values go through C varargs, so each must match its format exactly: 64-bit counts are cast
// to long long for %lld and strings passed as c_str(). Text beyond 159 characters is cut, a
// closing newline included.
std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A percentage, 0 when there is nothing to share: 1 of 8 gives 12.5.
double Share(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

double PerGame(std::int64_t total, int games) {
  return games == 0 ? 0.0 : static_cast<double>(total) / games;
}

// Shows how far the run is, once it has taken a second; a terminal gets one line rewritten
// in place, a log a line every five seconds.
class Progress {
 public:
  Progress(std::ostream& out, bool terminal, int games)
      : out_(out), terminal_(terminal), games_(games) {}

  // Called at every poll, it prints only when the interval has passed. Since last_ starts at 0, a
  // terminal gets its first line after one second and a log after five.
  void Show(int done, double seconds) {
    const double interval = terminal_ ? 0.25 : 5.0;
    if (seconds < 1.0 || seconds < last_ + interval) return;
    last_ = seconds;
    const std::string line = Format("zarubatosu: %d of %d games, %.0f s", done, games_, seconds);
    // The carriage return puts the cursor back at the start of the line. Both the games done and
    // the seconds only grow, so a new line is never shorter than the one it covers and needs no
    // padding.
    out_ << (terminal_ ? "\r" + line : line + "\n") << std::flush;
    shown_ = true;
  }
  // The line rewritten in place has no newline of its own; this ends it, so that later output
  // starts on a fresh line.
  void Finish() {
    if (terminal_ && shown_) out_ << "\n" << std::flush;
  }

 private:
  std::ostream& out_;
  bool terminal_;
  int games_;
  double last_ = 0.0;
  bool shown_ = false;
};

std::string SeatList(const std::vector<int>& seats) {
  std::string list;
  for (const int seat : seats) {
    if (!list.empty()) list += ',';
    list += std::to_string(seat);
  }
  return list;
}

// How the searching seats fared and what their search did.
std::string SearchText(const SimulationSummary& s) {
  const SimulationSettings& settings = s.settings;
  const SearchSettings& search = settings.search;
  std::ostringstream out;
  // A positive time limit is the bound shown; otherwise it is the budget of look-aheads.
  const std::string bound = search.time_ms > 0 ? Format("%d ms", search.time_ms)
                                               : Format("%d look-aheads", search.budget);
  out << Format("searching seats %s%s, %s a decision\n", SeatList(settings.search_seats).c_str(),
                settings.rotate_seats ? " (one seat on each game)" : "", bound.c_str());
  const RateInterval interval = WinRateInterval(s.search_wins, s.games);
  // The share of wins if every seat were equally likely to win: two searching seats among eight
  // players make 25 %.
  const double fair = 100.0 * static_cast<double>(settings.search_seats.size()) / settings.players;
  out << Format(
      "  won %d of %d games, %.1f %% (95 %% interval %.1f to %.1f %%), fair share %.1f %%\n",
      s.search_wins, s.games, Share(s.search_wins, s.games), 100 * interval.low,
      100 * interval.high, fair);
  out << "  by the seat of the first\n";
  for (int p = 1; p <= settings.players; ++p) {
    const auto i = static_cast<std::size_t>(p);
    // Without rotation the first searching seat is the same in every game, so the other rows would
    // be empty.
    if (s.search_games_by_seat[i] == 0) continue;
    out << Format("    %d  %6d of %6d  %5.1f %%\n", p, s.search_wins_by_seat[i],
                  s.search_games_by_seat[i],
                  Share(s.search_wins_by_seat[i], s.search_games_by_seat[i]));
  }
  out << Format("  the first's points less the best other seat's at the end  mean %.2f\n",
                PerGame(s.search_margin, s.games));
  out << "  the first ended above another seat, by that seat's temperament\n";
  const char* const temperaments[] = {"passive", "middle", "aggressive"};
  for (std::size_t t = 0; t < s.search_faced.size(); ++t) {
    if (s.search_faced[t] == 0) continue;
    out << Format("    %-12s %6d of %6d  %5.1f %%\n", temperaments[t], s.search_ahead[t],
                  s.search_faced[t], Share(s.search_ahead[t], s.search_faced[t]));
  }
  const SearchStatistics& stats = s.search;
  out << Format("  decisions %lld, %lld looked ahead from, %lld look-aheads\n",
                static_cast<long long>(stats.decisions), static_cast<long long>(stats.searched),
                static_cast<long long>(stats.lookaheads));
  // Both quotients are guarded, as a run may have made no look-ahead at all. The time for one
  // decision divides by those looked ahead from, not by all decisions.
  out << Format(
      "  %.0f look-aheads a second of deciding, %.3f s a decision looked ahead from, "
      "median %.3f s, longest %.3f s\n",
      stats.seconds > 0 ? static_cast<double>(stats.lookaheads) / stats.seconds : 0.0,
      stats.searched > 0 ? stats.seconds / static_cast<double>(stats.searched) : 0.0,
      MedianSeconds(stats), stats.longest);
  if (stats.dropped > 0) {
    out << Format("  %lld samples dropped for a fault in a look-ahead\n",
                  static_cast<long long>(stats.dropped));
  }
  return out.str();
}

}  // namespace

std::vector<int> SearchSeatsOf(const SimulationSettings& settings, std::int64_t seed) {
  std::vector<int> seats = settings.search_seats;
  if (!settings.rotate_seats) return seats;
  // Game k has the seed SeedAfter(first_seed, k).
  const std::int64_t k = SeedsBetween(settings.first_seed, seed);
  const int shift = static_cast<int>(k % settings.players);
  // Seats count from 1, so each is taken down to 0 for the remainder and back up after it. With 8
  // players, seats 1 and 5 become 4 and 8 in game 3, and 6 and 2 in game 5. The order of the list
  // is kept, so the first searching seat stays the first.
  for (int& seat : seats)
    seat = (seat - 1 + shift) % settings.players + 1;
  return seats;
}

// With no games any rate is possible, hence 0 to 1. The interval keeps a width even at the
// extremes: 0 wins in 10 games give 0 to about 0.28, where a plain normal interval would shrink to
// a point.
RateInterval WinRateInterval(int wins, int games) {
  if (games == 0) return {0, 1};
  const double z = 1.959964;
  const double n = games;
  const double p = wins / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  // Clamped because rounding can carry an end slightly past 0 or 1.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// The objects that play the game are local to the call, which lets several threads run it at once.
// Failures from the game are caught and put in the record as text rather than thrown on to the
// worker.
GameRecord SimulateGame(const SimulationSettings& settings, std::int64_t seed) {
  GameRecord record;
  const std::vector<int> search_seats = SearchSeatsOf(settings, seed);
  if (!search_seats.empty()) record.search_seat = search_seats.front();
  display::HeadlessBackend backend(SimulationEvents(settings));
  display::Runtime screen(backend,
                          settings.undrawn ? display::Drawing::kUndrawn : display::Drawing::kDrawn);
  SeededRandom random;
  GameStatistics statistics(record);
  InvariantCheck check(seed);
  SignatureWatch signature;
  ObserverList observers;
  observers.Add(statistics);
  if (settings.check) observers.Add(check);
  if (settings.signature) observers.Add(signature);
  // Built only when seats search. It is both an observer and the game's decider, and it is
  // declared before the game because g.decider points into it.
  std::optional<SearchPlayers> search;
  if (!search_seats.empty()) {
    search.emplace(search_seats, settings.search, seed);
    observers.Add(*search);
  }
  // The statistics alone are told directly: through the list every operation would cost a
  // second call and its loop.
  const bool statistics_alone = !settings.check && !settings.signature && !search;
  GameObserver* const observer =
      statistics_alone ? static_cast<GameObserver*>(&statistics) : &observers;
  Game g{GameState{}, screen, random, observer};
  g.language = settings.language;
  if (search) g.decider = &*search;
  const std::string game = "seed " + std::to_string(seed) + ": ";
  // ProgramFlow leaves by throwing ProgramEnd, so the normal end of a game also arrives in a
  // handler, with status 0.
  try {
    ProgramFlow(g, seed);
  } catch (const display::ProgramEnd& end) {
    // A game of computers asks nothing between the setup and "REPLAY ?": any other wait
    // uses up the script and ends with 3.
    if (end.status != 0) {
      record.failure = game + "the game waited for input at turn " + std::to_string(record.turns) +
                       " (status " + std::to_string(end.status) + ")";
    }
  } catch (const InvariantBroken& broken) {
    // Taken as it stands, without the seed prefix the other failures get; the check was given the
    // seed when it was built.
    record.failure = broken.what();
  } catch (const std::exception& fault) {
    record.failure = game + fault.what();
  }
  // An earlier failure is kept. After this line a record has either a winner or a failure, which
  // lets Simulate take one with neither for a game that was not played.
  if (record.failure.empty() && record.winner == 0) record.failure = game + "no winner";
  record.checks = check.Checks();
  // When no signature was asked for, the watch was not among the observers and this is still
  // kSignatureStart.
  record.signature = signature.Value();
  if (search) {
    // Any searching seat's victory counts as won, while the margin and the standings concern the
    // first one alone.
    record.search = search->Statistics();
    record.search_won =
        std::find(search_seats.begin(), search_seats.end(), record.winner) != search_seats.end();
  }
  return record;
}

SimulationSummary Simulate(const SimulationSettings& settings, std::ostream& progress_out,
                           bool progress_is_terminal) {
  const auto start = std::chrono::steady_clock::now();
  auto seconds = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Sized in full before a thread starts: the vector never grows, so each worker can hold a
  // reference to its slot without a lock.
  std::vector<GameRecord> records(static_cast<std::size_t>(settings.games));
  // workers_left starts at the number of jobs rather than being counted up by the threads;
  // otherwise the waiting loop could see 0 before the first of them ran.
  std::atomic<int> next{0}, done{0}, workers_left{settings.jobs};
  std::atomic<bool> failed{false};
  auto work = [&] {
    while (!failed) {
      // The atomic increment gives each index to one worker only. An index once drawn is played to
      // its end even if another game fails meanwhile, so every game before a failed one has a full
      // record.
      const int k = next++;
      if (k >= settings.games) break;
      GameRecord& record = records[static_cast<std::size_t>(k)];
      record = SimulateGame(settings, SeedAfter(settings.first_seed, k));
      if (!record.failure.empty()) failed = true;
      ++done;
    }
    --workers_left;
  };
  std::vector<std::jthread> workers;
  for (int j = 0; j < settings.jobs; ++j)
    workers.emplace_back(work);
  Progress progress(progress_out, progress_is_terminal, settings.games);
  // Only this thread writes the progress, so the stream needs no lock; it looks at the counters
  // every 20 ms.
  while (workers_left > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    progress.Show(done, seconds());
  }
  // Destroying a jthread joins it, so no worker is running when the records are read below.
  workers.clear();
  progress.Finish();

  SimulationSummary summary;
  summary.settings = settings;
  summary.signature = kSignatureStart;
  // Every game up to the first that failed, in seed order, so that the summary is the same on
  // any number of threads.
  for (const GameRecord& record : records) {
    // The failed game adds nothing to the totals. Games with higher seeds may have finished on
    // other threads, but they are left out too, since their number depends on timing.
    if (!record.failure.empty()) {
      summary.failure = record.failure;
      break;
    }
    if (record.winner == 0) break;  // not played: a failure elsewhere stopped the run
    AddRecord(summary, record);
  }
  summary.seconds = seconds();
  return summary;
}

std::string SummaryText(const SimulationSummary& s) {
  const SimulationSettings& settings = s.settings;
  const int games = s.games;
  std::ostringstream out;
  // The last seed is that of the last game counted, so 100 games from seed 1 show 1 to 100. With
  // no game counted, the maximum keeps the index at 0 and the first seed is shown twice.
  out << Format("%d games of %d computers at temperament level %d, seeds %lld to %lld%s%s\n", games,
                settings.players, settings.level, static_cast<long long>(settings.first_seed),
                static_cast<long long>(SeedAfter(settings.first_seed, std::max(games, 1) - 1)),
                settings.check ? ", every invariant checked after every operation" : "",
                settings.undrawn ? ", undrawn" : "");
  out << Format("battles  %10lld  %8.2f a game\n", static_cast<long long>(s.battles),
                PerGame(s.battles, games));
  out << Format("turns    %10lld  %8.2f a game\n", static_cast<long long>(s.turns),
                PerGame(s.turns, games));
  out << "wins by seat\n";
  // Seats index the table directly from 1; slot 0 is not used.
  for (int p = 1; p <= settings.players; ++p) {
    const int wins = s.wins_by_seat[static_cast<std::size_t>(p)];
    out << Format("  %d  %8d  %5.1f %%\n", p, wins, Share(wins, games));
  }
  out << "wins by temperament\n";
  const char* const temperaments[] = {"passive", "middle", "aggressive"};
  for (std::size_t t = 0; t < s.wins_by_temperament.size(); ++t) {
    const int wins = s.wins_by_temperament[t];
    out << Format("  %-12s %8d  %5.1f %%\n", temperaments[t], wins, Share(wins, games));
  }
  out << Format("winners' points  mean %.2f, least %d, most %d\n", PerGame(s.winner_points, games),
                s.min_winner_points, s.max_winner_points);
  // The causes are shown as shares of all ships sunk, not of games, so the total is needed before
  // the rows.
  std::int64_t sunk = 0;
  for (const std::int64_t n : s.sinkings)
    sunk += n;
  out << Format("ships sunk  %lld, %.2f a game\n", static_cast<long long>(sunk),
                PerGame(sunk, games));
  for (int c = 0; c < kSinkCauseCount; ++c) {
    const std::int64_t n = s.sinkings[static_cast<std::size_t>(c)];
    out << Format("  %-20s %10lld  %5.1f %%\n", SinkCauseName(static_cast<SinkCause>(c)),
                  static_cast<long long>(n), Share(n, sunk));
  }
  out << "hit rates                  hits     attacks    rate  nominal\n";
  // Expected rates in percent, in the order of the Attack values; a new kind of attack needs its
  // entry here at the same position.
  const double nominal[kAttackCount] = {100.0 / 6, 100.0 / 3, 100.0 / 6, 100.0 / 3};
  for (int a = 0; a < kAttackCount; ++a) {
    const auto i = static_cast<std::size_t>(a);
    out << Format("  %-16s %10lld  %10lld  %5.2f %%  %5.2f %%\n",
                  AttackName(static_cast<Attack>(a)), static_cast<long long>(s.hits[i]),
                  static_cast<long long>(s.attacks[i]), Share(s.hits[i], s.attacks[i]), nominal[a]);
  }
  if (settings.check) {
    out << Format("invariant checks  %lld, %s\n", static_cast<long long>(s.checks),
                  s.failure.empty() ? "none broken" : "one broken");
  }
  if (!settings.search_seats.empty()) out << SearchText(s);
  out << Format("elapsed  %.2f s on %d thread%s, %.0f games a second\n", s.seconds, settings.jobs,
                settings.jobs == 1 ? "" : "s", s.seconds > 0 ? games / s.seconds : 0.0);
  return out.str();
}
