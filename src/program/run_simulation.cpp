/*
 * Translates the command-line options into simulation settings, runs the games in one call, and
 * prints either the signature or the summary. A failure goes to err instead, and nothing is then
 * printed on out here.
 */
#include "program/run_simulation.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>

#include "program/program.h"
#include "proof/simulation.h"

int RunSimulation(const Options& options, std::ostream& out, std::ostream& err) {
  SimulationSettings settings;
  settings.games = options.simulate;
  if (options.players != 0) settings.players = options.players;
  if (options.level != 0) settings.level = options.level;
  settings.first_seed =
      options.seed ? *options.seed : static_cast<std::int64_t>(std::time(nullptr));
  // hardware_concurrency may return 0 when the count is unknown; the max turns that into one job.
  settings.jobs = options.jobs != 0
                      ? options.jobs
                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // No more jobs than games: 8 processors and 3 games give 3 jobs.
  settings.jobs = std::min(settings.jobs, settings.games);
  settings.check = options.check;
  settings.signature = options.signature;
  settings.undrawn = options.undrawn;
  settings.search_seats = options.search_seats;
  settings.search = SearchSettingsFrom(options);
  settings.rotate_seats = options.rotate_seats;
  settings.language = options.language;
  const SimulationSummary summary = Simulate(settings, err, isatty(STDERR_FILENO) == 1);
  if (!summary.failure.empty()) {
    err << "zarubatosu: " << summary.failure << "\n";
    return 1;
  }
  if (settings.signature) {
    // Room for sixteen hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(summary.signature));
    out << text << "\n";
  } else {
    out << SummaryText(summary);
  }
  // The flush brings out a failed write, which then gives status 1.
  return out.flush() ? 0 : 1;
}
