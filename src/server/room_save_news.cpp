/*
 * Queues the outcome of each file write under a mutex and later turns the queue into side lines,
 * passing every outcome to its file's own teller, which reports back through the gatherer.
 */
#include "server/room_save_news.h"

#include <utility>

#include "log/save_fault_lines.h"

namespace server {

void RoomSaveNews::Written(const std::string& path, const std::optional<KeeperFault>& fault) {
  const MutexLock lock(mutex_);
  heard_.push_back({path, fault});
  // Called under the lock StopWaking takes, so that StopWaking cannot return while a wake is
  // running.
  if (wake_) wake_();
}

void RoomSaveNews::StopWaking() {
  const MutexLock lock(mutex_);
  wake_ = nullptr;
}

std::vector<display::SideLine> RoomSaveNews::TakeLines(Language language) {
  std::vector<Heard> heard;
  {
    // Held for the swap alone, so the writer never waits while lines are made.
    const MutexLock lock(mutex_);
    heard.swap(heard_);
  }
  gatherer_.language = language;
  gatherer_.lines.clear();
  for (const Heard& item : heard) {
    KeeperFaultTeller& teller = tellers_[item.path];
    teller.SetListener(&gatherer_);
    if (item.fault) {
      teller.Failed(*item.fault);
    } else {
      teller.Worked();
    }
  }
  return std::move(gatherer_.lines);
}

void RoomSaveNews::Gatherer::KeepingFailed(const KeeperFault& fault) {
  for (display::SideLine& line : KeepingFailedLines(fault, language))
    lines.push_back(std::move(line));
}

void RoomSaveNews::Gatherer::KeepingWorksAgain() {
  for (display::SideLine& line : KeepingWorksAgainLines(language))
    lines.push_back(std::move(line));
}

}  // namespace server
