// How many saves a second reach the disk for many rooms: each file written on its own as a
// room writes its save today (WriteFileAtomically, from one thread or from several at once),
// beside the writer for many files, which commits them in groups. The texts are of a save's
// size; the folder should be on the disk the server keeps its state on, not in memory.
// Usage: save_load FOLDER [KEYS [SECONDS [WAY]]]   (1000 keys, 5 s for each way, every way:
// single1, single16, grouped, paced)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "saves/save_file.h"
#include "saves/save_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSaveSize = 13'300;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string KeyPath(const std::string& folder, int key) {
  return folder + "/" + std::to_string(key) + ".json";
}

// Each of `threads` threads writes its share of the keys in turn, one file at a time.
double OneAtATime(const std::string& folder, int keys, double seconds, int threads) {
  const std::string text(kSaveSize, 's');
  std::vector<long> saves(static_cast<std::size_t>(threads), 0);
  std::vector<std::thread> writers;
  const Clock::time_point start = Clock::now();
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([&, t] {
      std::string error;
      for (int key = t; SecondsSince(start) < seconds; key = (key + threads) % keys) {
        if (!WriteFileAtomically(KeyPath(folder, key), text, error)) {
          std::fprintf(stderr, "save_load: %s\n", error.c_str());
          std::exit(1);
        }
        ++saves[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& writer : writers)
    writer.join();
  long total = 0;
  for (const long n : saves)
    total += n;
  return static_cast<double>(total) / SecondsSince(start);
}

// Every key handed over again and again through the writer, which commits what is due at each
// group. With no spacing and no pace, as fast as one thread hands them over: what the disk
// takes through the writer. With `per_second` > 0, handed over at that pace in all, as the
// rooms' turn starts come, and `spacing` apart at the most for a key.
void Grouped(const std::string& folder, int keys, double seconds, Clock::duration spacing,
             double per_second) {
  const std::string text(kSaveSize, 'g');
  SaveWriter writer(
      [](const std::string& path, const std::string& reason) {
        std::fprintf(stderr, "save_load: %s: %s\n", path.c_str(), reason.c_str());
        std::exit(1);
      },
      spacing);
  const Clock::time_point start = Clock::now();
  long handed = 0;
  for (int key = 0; SecondsSince(start) < seconds; key = (key + 1) % keys, ++handed) {
    writer.Write(KeyPath(folder, key), text);
    if (per_second > 0 && handed % 100 == 0) {
      std::this_thread::sleep_until(
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(static_cast<double>(handed) / per_second)));
    } else if (key == 0) {
      // A pause now and then keeps the producer from taking the core the writer shares.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  const Clock::time_point flush = Clock::now();
  writer.Flush();
  const double flush_ms = SecondsSince(flush) * 1000;
  const double elapsed = SecondsSince(start);
  const SaveWriter::Totals totals = writer.Counts();
  std::printf(
      "grouped writer: %.0f saves/s committed (%.0f handed over/s), %.0f groups/s of %.0f "
      "files on average, the last flush %.0f ms\n",
      static_cast<double>(totals.written) / elapsed, static_cast<double>(handed) / elapsed,
      static_cast<double>(totals.groups) / elapsed,
      static_cast<double>(totals.written) / static_cast<double>(totals.groups), flush_ms);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: save_load FOLDER [KEYS [SECONDS [WAY]]]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int keys = argc > 2 ? std::atoi(argv[2]) : 1000;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 5;
  if (keys < 1 || seconds <= 0) {
    std::fprintf(stderr, "save_load: KEYS and SECONDS are numbers above 0\n");
    return 2;
  }
  const std::string way = argc > 4 ? argv[4] : "all";
  std::filesystem::create_directories(folder);
  for (const int threads : {1, 16}) {
    if (way != "all" && way != "single" + std::to_string(threads)) continue;
    std::printf("one file at a time, %d thread%s: %.0f saves/s\n", threads, threads == 1 ? "" : "s",
                OneAtATime(folder, keys, seconds, threads));
  }
  if (way == "all" || way == "grouped") Grouped(folder, keys, seconds, Clock::duration::zero(), 0);
  // A thousand rooms' turn starts, about 14 a second each, saved at most once a second.
  if (way == "all" || way == "paced")
    Grouped(folder, keys, seconds, std::chrono::seconds(1), 14.0 * keys);
  std::filesystem::remove_all(folder);
  return 0;
}
