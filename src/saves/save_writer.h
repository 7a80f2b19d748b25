// One thread that keeps files on the disk for many writers at once (the rooms of a server),
// so that none of them waits for the disk: a writer hands over a file's whole text and goes
// on; only the latest text of each file is kept until it is written, a file is written at most
// once in each spacing unless a flush asks for it at once, and the files due together are
// committed as one group, with the disk's flushes shared between them.
//
// Each file is written as WriteFileAtomically writes one (a new temporary file beside it,
// renamed over it), so that it is always whole or absent, never torn: a group's temporary
// files are all written and flushed first, then renamed, then each folder is flushed once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/keeper_faults.h"

// Hears how each text handed over with it went to the disk, on the writer's thread and with no
// lock of the writer held: written, or its fault (the reason is the system's alone, naming no
// path). It must only take note and never wait, so that no file waits for whoever listens.
class SaveWriteListener {
 public:
  virtual ~SaveWriteListener() = default;
  virtual void Written(const std::string& path, const std::optional<KeeperFault>& fault) = 0;
};

class SaveWriter {
 public:
  // Hears, on the writer's thread and with no lock of the writer held, of each text that could
  // not be written or file that could not be removed: its path and one line saying why. It may
  // hand over more files, but must not flush.
  using FailureReport = std::function<void(const std::string& path, const std::string& reason)>;
  using Clock = std::chrono::steady_clock;

  struct Totals {
    std::uint64_t written = 0;  // texts renamed into place
    std::uint64_t removed = 0;
    std::uint64_t failed = 0;
    std::uint64_t groups = 0;  // commits, each with its flushes of the disk
  };

  explicit SaveWriter(FailureReport report, Clock::duration spacing = std::chrono::seconds(1));
  // Commits everything handed over, then stops the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // `text` is to stand at `path`, in place of whatever was handed over for it before and is
  // not yet written. It is written at once when `path` was last written a spacing ago or more,
  // else when the spacing has passed. Never waits for the disk. `listener`, while it lives,
  // hears how the text went (or the one written in its place).
  void Write(const std::string& path, std::string text,
             std::weak_ptr<SaveWriteListener> listener = {});
  // The file at `path` is to be removed, after every text handed over for it before (which is
  // then never written) and before any handed over after; at once, whatever the spacing.
  void Remove(const std::string& path);
  // Returns once everything handed over before the call is on the disk, durably, or its failure
  // has been reported.
  void Flush();

  Totals Counts() const;

 private:
  // What is to be done with one path, and when it was last taken to the disk.
  struct Entry {
    enum class Due { kNothing, kWrite, kRemove } due = Due::kNothing;
    std::string text;
    Clock::time_point not_before{};
    std::optional<Clock::time_point> last_taken;
    std::weak_ptr<SaveWriteListener> listener;
  };
  // One path of a group, on its way to the disk.
  struct Job {
    std::string path;
    bool remove = false;
    std::string text;
    std::string temporary;
    int fd = -1;
    std::string failure;  // "" while it goes well
    int error = 0;        // the system's error number of the failure
    bool placed = false;  // renamed into place: a later failure leaves it written, not durable
    std::weak_ptr<SaveWriteListener> listener;
  };

  void Run();
  // Takes every entry whose time has come (every one with something due when `everything`),
  // and tells in `next` when the earliest of those left is due.
  std::vector<Job> TakeDue(Clock::time_point now, bool everything,
                           std::optional<Clock::time_point>& next);
  void Commit(std::vector<Job>& group);
  void Report(const std::vector<Job>& group);
  // What the listener of a written job hears of it.
  static std::optional<KeeperFault> FaultOf(const Job& job);

  FailureReport report_;
  const Clock::duration spacing_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer's thread: something was handed over
  std::condition_variable flushed_;  // the flushing callers: a group is committed
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t flush_asked_ = 0;  // the number of the last flush asked for
  std::uint64_t flush_done_ = 0;   // every flush up to this number is done
  bool stopping_ = false;
  Totals totals_;
  std::thread thread_;
};
