#include "saves/save_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "saves/file_steps.h"

namespace {

// The folders of a group's paths, each once.
std::vector<std::string> FoldersOf(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    std::string folder = FolderOf(path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  return folders;
}

}  // namespace

SaveWriter::SaveWriter(FailureReport report, Clock::duration spacing)
    : report_(std::move(report)), spacing_(spacing) {
  thread_ = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SaveWriter::Write(const std::string& path, std::string text,
                       std::weak_ptr<SaveWriteListener> listener) {
  bool newly_due = false;
  {
    const std::lock_guard lock(mutex_);
    Entry& entry = entries_[path];
    if (entry.due == Entry::Due::kNothing) {
      entry.not_before = entry.last_taken ? *entry.last_taken + spacing_ : Clock::now();
      newly_due = true;
    }
    entry.due = Entry::Due::kWrite;
    entry.text = std::move(text);
    entry.listener = std::move(listener);
  }
  if (newly_due) wake_.notify_one();
}

void SaveWriter::Remove(const std::string& path) {
  {
    const std::lock_guard lock(mutex_);
    Entry& entry = entries_[path];
    entry.due = Entry::Due::kRemove;
    entry.text = std::string();
    entry.listener.reset();
    entry.not_before = Clock::now();
  }
  wake_.notify_one();
}

void SaveWriter::Flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = ++flush_asked_;
  wake_.notify_one();
  flushed_.wait(lock, [&] { return flush_done_ >= ticket; });
}

SaveWriter::Totals SaveWriter::Counts() const {
  const std::lock_guard lock(mutex_);
  return totals_;
}

void SaveWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Every entry pending when a flush was asked for is taken in the same hold of the lock as
    // the flush's number, so the flush is done once this group is.
    const std::uint64_t asked = flush_asked_;
    const bool everything = stopping_ || asked > flush_done_;
    std::optional<Clock::time_point> next;
    std::vector<Job> group = TakeDue(Clock::now(), everything, next);
    if (group.empty()) {
      if (stopping_) break;
      if (everything) {
        flush_done_ = asked;
        flushed_.notify_all();
      } else if (next) {
        wake_.wait_until(lock, *next);
      } else {
        wake_.wait(lock);
      }
      continue;
    }
    lock.unlock();
    Commit(group);
    Report(group);
    lock.lock();
    ++totals_.groups;
    for (const Job& job : group) {
      if (!job.failure.empty()) {
        ++totals_.failed;
      } else if (job.remove) {
        ++totals_.removed;
      } else {
        ++totals_.written;
      }
    }
    flush_done_ = asked;
    flushed_.notify_all();
  }
  flush_done_ = flush_asked_;
  flushed_.notify_all();
}

std::vector<SaveWriter::Job> SaveWriter::TakeDue(Clock::time_point now, bool everything,
                                                 std::optional<Clock::time_point>& next) {
  std::vector<Job> group;
  for (auto at = entries_.begin(); at != entries_.end();) {
    Entry& entry = at->second;
    if (entry.due == Entry::Due::kNothing) {
      // An entry idle for a spacing tells nothing more: the next text is written at once.
      if (!entry.last_taken || *entry.last_taken + spacing_ <= now) {
        at = entries_.erase(at);
        continue;
      }
    } else if (everything || entry.not_before <= now) {
      Job& job = group.emplace_back();
      job.path = at->first;
      job.remove = entry.due == Entry::Due::kRemove;
      job.text = std::move(entry.text);
      job.listener = entry.listener;
      entry.text = std::string();
      entry.due = Entry::Due::kNothing;
      entry.last_taken = now;
    } else if (!next || entry.not_before < *next) {
      next = entry.not_before;
    }
    ++at;
  }
  return group;
}

void SaveWriter::Commit(std::vector<Job>& group) {
  std::vector<std::string> paths;
  for (const Job& job : group)
    paths.push_back(job.path);
  const std::vector<std::string> folders = FoldersOf(paths);
  for (const std::string& folder : folders) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);  // a failure shows in the next step
  }
  const auto failed = [](Job& job, const std::string& step) {
    job.error = errno;
    job.failure = step + ": " + ErrnoText(job.error);
    if (job.fd >= 0) close(job.fd);
    job.fd = -1;
    if (!job.temporary.empty()) unlink(job.temporary.c_str());
  };
  // Every text to its temporary file, and the disk asked to start writing it.
  for (Job& job : group) {
    if (job.remove) continue;
    job.fd = CreateTemporary(job.path, job.temporary);
    if (job.fd < 0) {
      job.temporary.clear();
      failed(job, "cannot create a file beside it");
    } else if (!WriteAll(job.fd, job.text)) {
      failed(job, "cannot write");
    } else {
      sync_file_range(job.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
  }
  // Then each waited for: the data is on the disk before the rename makes it the file,
  // otherwise a crash could leave an empty file in place of the last good one. Writing them all
  // first lets the file system commit their blocks together.
  for (Job& job : group) {
    if (job.fd < 0) continue;
    if (fdatasync(job.fd) != 0) {
      failed(job, "cannot flush");
      continue;
    }
    const int closed = close(job.fd);
    job.fd = -1;
    if (closed != 0 || std::rename(job.temporary.c_str(), job.path.c_str()) != 0) {
      failed(job, "cannot put it in place");
    } else {
      job.placed = true;
    }
  }
  for (Job& job : group) {
    if (job.remove && unlink(job.path.c_str()) != 0 && errno != ENOENT) {
      job.error = errno;
      job.failure = "cannot remove it: " + ErrnoText(job.error);
    }
  }
  // One flush of each folder makes every rename and removal in it durable.
  for (const std::string& folder : folders) {
    std::string error;
    if (SyncFolder(folder, error)) continue;
    const int number = errno;
    for (Job& job : group) {
      if (!job.failure.empty() || FolderOf(job.path) != folder) continue;
      job.failure = error;
      job.error = number;
    }
  }
}

void SaveWriter::Report(const std::vector<Job>& group) {
  for (const Job& job : group) {
    if (!job.failure.empty() && report_) report_(job.path, job.failure);
    if (job.remove) continue;
    if (const std::shared_ptr<SaveWriteListener> listener = job.listener.lock())
      listener->Written(job.path, FaultOf(job));
  }
}

std::optional<KeeperFault> SaveWriter::FaultOf(const Job& job) {
  if (job.failure.empty()) return std::nullopt;
  return KeeperFault{job.placed ? KeeperFault::Kind::kNotDurable : KeeperFault::Kind::kUnsaved,
                     ErrnoText(job.error)};
}
