// What the save writer tells of a room's files, carried over to the room's thread: the writer
// only queues it (it never takes the room's mutex nor waits for the room), and the room, at its
// next wait, turns what it took into lines for its host: each fault of each file once, however
// many writes it lasts, and the news that saving that file works again.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "display/side_text.h"
#include "game/keeper_faults.h"
#include "game/language.h"
#include "saves/save_writer.h"

namespace server {

class RoomSaveNews : public SaveWriteListener {
 public:
  // `wake` is called on the writer's thread once something is queued, with only this object's
  // mutex held: it must only notify.
  explicit RoomSaveNews(std::function<void()> wake) : wake_(std::move(wake)) {}

  void Written(const std::string& path, const std::optional<KeeperFault>& fault) override
      EXCLUDES(mutex_);
  // No wake once it returns: the room that is woken is ending.
  void StopWaking() EXCLUDES(mutex_);
  // The room's thread: the lines, in `language`, of what was queued since the last call.
  std::vector<display::SideLine> TakeLines(Language language) EXCLUDES(mutex_);

 private:
  struct Heard {
    std::string path;
    std::optional<KeeperFault> fault;
  };
  // Gathers what a teller tells as lines.
  class Gatherer : public KeeperFaultListener {
   public:
    void KeepingFailed(const KeeperFault& fault) override;
    void KeepingWorksAgain() override;
    Language language = Language::kEnglish;
    std::vector<display::SideLine> lines;
  };

  Mutex mutex_;
  std::vector<Heard> heard_ GUARDED_BY(mutex_);
  std::function<void()> wake_ GUARDED_BY(mutex_);

  // The room's thread alone: a teller for each file, so that one file's write does not tell
  // that another's works again.
  std::map<std::string, KeeperFaultTeller> tellers_;
  Gatherer gatherer_;
};

}  // namespace server
