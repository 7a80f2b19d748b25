// Rooms of bot players against a server on loopback, all started at once: each room has a
// host bot that creates it and answers its setup, and a bot for each other person seat. Runs
// until every room's game has ended or the time is up, then prints what the bots measured,
// one "name value" line each, for bench/net_bench.sh.
// Usage: net_bot --port P [--rooms N] [--seconds S] [--think-ms MS] [--threads T] [--seed N]
#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bot/bot_client.h"

namespace {

struct Run {
  bot::BotSettings bots;
  int rooms = 1;
  int seconds = 60;
  int threads = 4;
};

// `out` changes only when the whole text is a number within [low, high], so a refused value such
// as "80x" leaves the default standing.
bool Number(std::string_view text, int low, int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return false;
  out = value;
  return true;
}

// Arguments are read as name and value pairs; a name given twice keeps its last value.
bool ParseRun(int argc, char** argv, Run& run) {
  int seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    // A known name with a bad value fails its own test and matches no other name, so it is refused
    // just like an unknown name.
    const bool known = (name == "--port" && Number(value, 1, 65535, run.bots.port)) ||
                       (name == "--rooms" && Number(value, 1, 100'000, run.rooms)) ||
                       (name == "--seconds" && Number(value, 1, 3600, run.seconds)) ||
                       (name == "--think-ms" && Number(value, 0, 10'000, run.bots.think_ms)) ||
                       (name == "--threads" && Number(value, 1, 256, run.threads)) ||
                       (name == "--seed" && Number(value, 0, 1'000'000'000, seed));
    if (!known) return false;
  }
  run.bots.seed = static_cast<std::uint64_t>(seed);
  // The loop passes over a name left without a value, and the parity test catches it: `--port 9000
  // --rooms` makes argc 4, which is even.
  return argc % 2 == 1 && run.bots.port != 0;
}

// Takes its own copy because nth_element reorders the values; an empty list gives zero.
template <class T>
T Quantile(std::vector<T> values, double q) {
  if (values.empty()) return T{};
  // Rounds to the nearest rank: with 10 values, q 0.5 gives 0.5 * 9 + 0.5 = 5, the sixth smallest,
  // and q 1.0 gives 9.5, cut to 9, the largest.
  const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// Counts go through here as well, so 12 rooms print as "12.000".
void Print(const char* name, double value) {
  std::printf("%s %.3f\n", name, value);
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  if (!ParseRun(argc, argv, run)) {
    std::cerr << "usage: net_bot --port P [--rooms N] [--seconds S] [--think-ms MS] "
                 "[--threads T] [--seed N]\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  run.bots.deadline = start + std::chrono::seconds(run.seconds);
  boost::asio::io_context io;
  bot::Totals totals;
  for (int room = 0; room < run.rooms; ++room) {
    bot::BotSettings settings = run.bots;
    // Room numbers stay below 100,000, so runs with different seeds share no room seed: seed 1
    // gives 100,003 and up, seed 2 starts at 200,006.
    settings.seed = run.bots.seed * 100'003 + static_cast<std::uint64_t>(room);
    bot::StartBotRoom(io, settings, totals);
  }
  // The rooms are started before the threads because io.run() returns as soon as the context has
  // no work left.
  std::vector<std::thread> threads;
  for (int t = 0; t < run.threads; ++t)
    threads.emplace_back([&io] { io.run(); });
  // Joining waits until the context has run dry, so no handler is still adding to the totals when
  // they are taken.
  for (std::thread& thread : threads)
    thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bot::BotTotals all = totals.Take();

  Print("rooms", all.rooms_started);
  Print("rooms_ended", all.rooms_ended);
  Print("rooms_cut", all.rooms_cut);
  Print("seconds", seconds);
  Print("clicks", static_cast<double>(all.clicks));
  Print("retries", static_cast<double>(all.retries));
  Print("timed_clicks", static_cast<double>(all.click_to_board_ms.size()));
  Print("click_to_board_p50_ms", Quantile(all.click_to_board_ms, 0.5));
  Print("click_to_board_p99_ms", Quantile(all.click_to_board_ms, 0.99));
  Print("click_to_board_max_ms", Quantile(all.click_to_board_ms, 1.0));
  Print("answer_bytes_median", static_cast<double>(Quantile(all.answer_bytes, 0.5)));
  Print("bytes", static_cast<double>(all.bytes));
  Print("frames", static_cast<double>(all.frames));
  Print("game_bytes_median", static_cast<double>(Quantile(all.game_bytes, 0.5)));
  Print("game_wire_bytes_median", static_cast<double>(Quantile(all.game_wire_bytes, 0.5)));
  Print("game_frames_median", static_cast<double>(Quantile(all.game_frames, 0.5)));
  Print("game_texts_median", static_cast<double>(Quantile(all.game_texts, 0.5)));
  Print("game_seconds_median", Quantile(all.game_seconds, 0.5));
  Print("faults", static_cast<double>(all.faults.size()));
  // Equal fault texts are counted together, and the map prints them in the order of their text.
  std::map<std::string, int> kinds;
  for (const std::string& fault : all.faults)
    ++kinds[fault];
  for (const auto& [fault, count] : kinds)
    std::printf("fault %d %s\n", count, fault.c_str());
  return 0;
}
