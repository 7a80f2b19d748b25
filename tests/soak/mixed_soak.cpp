// The soak's mixed games: persons and computers at one table, the persons played by the test
// driver clicking at random inside whatever the board offers, with the invariants checked
// after every operation. Each game's seats and settings follow from its number, so a failure
// is replayed by running that one game again.
// Usage: mixed_soak GAMES [FIRST_SEED [JOBS]]; prints a summary, or the first failure and
// exits with 1.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/invariant_check.h"
#include "program/program.h"
#include "support/game_driver.h"

namespace {

struct MixedGame {
  SetupAnswers answers;
  bool switch_seats = false;
};

// Game k's table: 4 to 8 seats, at least one person and one computer, levels 1 to 9, closed,
// open and open with the ranking display, and now and then notices that wait for a click.
MixedGame MixedGameFor(std::int64_t seed) {
  std::mt19937 rng(static_cast<std::uint32_t>(seed));
  MixedGame game;
  SetupAnswers& answers = game.answers;
  answers.players = 4 + static_cast<int>(rng() % 5);
  answers.persons.assign(static_cast<std::size_t>(answers.players), false);
  const auto seats = static_cast<std::size_t>(answers.players);
  const std::size_t persons = 1 + rng() % (seats - 1);
  for (std::size_t p = 0; p < persons; ++p)
    answers.persons[p] = true;
  std::shuffle(answers.persons.begin(), answers.persons.end(), rng);
  answers.temperament_level = 1 + static_cast<int>(rng() % 9);
  answers.open_mode = static_cast<int>(rng() % 3);
  answers.message_time = rng() % 8 == 0 ? 9 : 0;
  game.switch_seats = rng() % 4 == 0;
  return game;
}

// "" when the game played to "REPLAY ?" with every invariant holding, else what went wrong.
std::string PlayMixedGame(std::int64_t seed, std::int64_t& checks) {
  const MixedGame game = MixedGameFor(seed);
  GameDriver::Policy policy;
  policy.seed = static_cast<std::uint32_t>(seed);
  policy.replay_answers = {false};
  policy.switch_seats = game.switch_seats;
  GameDriver driver(policy);
  driver.Script(SetupEvents(game.answers));
  InvariantCheck check(seed);
  Options options;
  options.seed = seed;
  std::ostringstream err;
  std::string failure;
  const int status = RunProgram(driver, options, nullptr, err, [&](Game& g, auto given) {
    driver.Attach(g);
    g.observer = &check;
    ProgramFlow(g, given);
  });
  checks += check.Checks();
  const std::string game_name = "seed " + std::to_string(seed) + ": ";
  if (!driver.Fatal().empty()) return driver.Fatal();  // an InvariantBroken lands here
  if (!driver.Broken().empty()) return game_name + driver.Broken().front();
  if (status != 0) return game_name + "status " + std::to_string(status) + " " + err.str();
  return "";
}

std::int64_t Number(const char* text) {
  std::int64_t value = 0;
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || value < 0) {
    std::cerr << "mixed_soak: not a whole number: '" << s << "'\n";
    std::exit(2);
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: mixed_soak GAMES [FIRST_SEED [JOBS]]\n";
    return 2;
  }
  const std::int64_t games = Number(argv[1]);
  const std::int64_t first_seed = argc > 2 ? Number(argv[2]) : 1;
  const auto cores = static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()));
  const std::int64_t jobs = std::max<std::int64_t>(1, argc > 3 ? Number(argv[3]) : cores);
  std::atomic<std::int64_t> next{0}, checks{0};
  std::atomic<bool> failed{false};
  std::vector<std::string> failures(static_cast<std::size_t>(games));
  {
    std::vector<std::jthread> workers;
    for (std::int64_t j = 0; j < std::min(jobs, std::max<std::int64_t>(games, 1)); ++j) {
      workers.emplace_back([&] {
        std::int64_t mine = 0;
        for (std::int64_t k; !failed && (k = next++) < games;) {
          std::string& failure = failures[static_cast<std::size_t>(k)];
          failure = PlayMixedGame(first_seed + k, mine);
          if (!failure.empty()) failed = true;
        }
        checks += mine;
      });
    }
  }
  for (const std::string& failure : failures) {
    if (failure.empty()) continue;
    std::cerr << "mixed_soak: " << failure << "\n";
    return 1;
  }
  std::cout << games << " mixed games, seeds " << first_seed << " to " << first_seed + games - 1
            << ", " << checks << " invariant checks, none broken\n";
  return 0;
}
