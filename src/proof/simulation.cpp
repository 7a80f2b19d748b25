#include "proof/simulation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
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

// Counts what one game does into its record.
class GameStatistics : public GameObserver {
 public:
  explicit GameStatistics(GameRecord& record) : record_(record) {}

  void AfterOperation(const GameState& state, Operation operation) override {
    if (operation == Operation::kTurn) ++record_.turns;
    if (operation == Operation::kBattleEnd) ++record_.battles;
    if (operation == Operation::kVictory) {
      record_.winner = Winner(state);
      record_.winner_temperament = state.PlayerTable[record_.winner].Temperament;
      record_.winner_points = state.PlayerTable[record_.winner].Points;
    }
  }
  void OnSinking(const GameState&, int, SinkCause cause) override {
    ++record_.sinkings[static_cast<std::size_t>(cause)];
  }
  void OnAttack(const GameState&, Attack attack, bool hit) override {
    ++record_.attacks[static_cast<std::size_t>(attack)];
    if (hit) ++record_.hits[static_cast<std::size_t>(attack)];
  }

 private:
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

void AddRecord(SimulationSummary& summary, const GameRecord& record) {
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
}

std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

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

  void Show(int done, double seconds) {
    const double interval = terminal_ ? 0.25 : 5.0;
    if (seconds < 1.0 || seconds < last_ + interval) return;
    last_ = seconds;
    const std::string line = Format("zarubatosu: %d of %d games, %.0f s", done, games_, seconds);
    out_ << (terminal_ ? "\r" + line : line + "\n") << std::flush;
    shown_ = true;
  }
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

}  // namespace

GameRecord SimulateGame(const SimulationSettings& settings, std::int64_t seed) {
  GameRecord record;
  display::HeadlessBackend backend(SimulationEvents(settings));
  display::Runtime screen(backend);
  SeededRandom random;
  GameStatistics statistics(record);
  InvariantCheck check(seed);
  SignatureWatch signature;
  ObserverList observers;
  observers.Add(statistics);
  if (settings.check) observers.Add(check);
  if (settings.signature) observers.Add(signature);
  // The statistics alone are told directly: through the list every operation would cost a
  // second call and its loop.
  const bool statistics_alone = !settings.check && !settings.signature;
  GameObserver* const observer =
      statistics_alone ? static_cast<GameObserver*>(&statistics) : &observers;
  Game g{GameState{}, screen, random, observer};
  g.language = settings.language;
  const std::string game = "seed " + std::to_string(seed) + ": ";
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
    record.failure = broken.what();
  } catch (const std::exception& fault) {
    record.failure = game + fault.what();
  }
  if (record.failure.empty() && record.winner == 0) record.failure = game + "no winner";
  record.checks = check.Checks();
  record.signature = signature.Value();
  return record;
}

SimulationSummary Simulate(const SimulationSettings& settings, std::ostream& progress_out,
                           bool progress_is_terminal) {
  const auto start = std::chrono::steady_clock::now();
  auto seconds = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<GameRecord> records(static_cast<std::size_t>(settings.games));
  std::atomic<int> next{0}, done{0}, workers_left{settings.jobs};
  std::atomic<bool> failed{false};
  auto work = [&] {
    while (!failed) {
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
  while (workers_left > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    progress.Show(done, seconds());
  }
  workers.clear();
  progress.Finish();

  SimulationSummary summary;
  summary.settings = settings;
  summary.signature = kSignatureStart;
  // Every game up to the first that failed, in seed order, so that the summary is the same on
  // any number of threads.
  for (const GameRecord& record : records) {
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
  out << Format("%d games of %d computers at temperament level %d, seeds %lld to %lld%s\n", games,
                settings.players, settings.level, static_cast<long long>(settings.first_seed),
                static_cast<long long>(SeedAfter(settings.first_seed, std::max(games, 1) - 1)),
                settings.check ? ", every invariant checked after every operation" : "");
  out << Format("battles  %10lld  %8.2f a game\n", static_cast<long long>(s.battles),
                PerGame(s.battles, games));
  out << Format("turns    %10lld  %8.2f a game\n", static_cast<long long>(s.turns),
                PerGame(s.turns, games));
  out << "wins by seat\n";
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
  out << Format("elapsed  %.2f s on %d thread%s, %.0f games a second\n", s.seconds, settings.jobs,
                settings.jobs == 1 ? "" : "s", s.seconds > 0 ? games / s.seconds : 0.0);
  return out.str();
}
