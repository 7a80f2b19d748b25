// How keeping a game goes, told to whoever shows it to the player (the lines beside the board,
// a room's host): each fault once, however many turn starts it lasts, and the news that
// keeping works again.
#pragma once

#include <string>
#include <vector>

struct KeeperFault {
  enum class Kind {
    kUnsaved,     // nothing was written: the game goes on unsaved
    kNotDurable,  // the game was written, but a crash of the system could still lose it
  };
  Kind kind = Kind::kUnsaved;
  std::string reason;  // one line: what the system said
  bool operator==(const KeeperFault&) const = default;
};

class KeeperFaultListener {
 public:
  virtual ~KeeperFaultListener() = default;
  virtual void KeepingFailed(const KeeperFault& fault) = 0;
  virtual void KeepingWorksAgain() = 0;
};

// What a keeper uses to tell its listener: it remembers the faults told since keeping last
// worked, so that a fault that lasts is told once, and a recovery only after a fault.
class KeeperFaultTeller {
 public:
  // Null: nobody listens, and nothing is remembered as told.
  void SetListener(KeeperFaultListener* listener) { listener_ = listener; }
  void Failed(const KeeperFault& fault);
  void Worked();
  // Forgets every fault told, as when the lines of the last game are taken away.
  void Forget() { told_.clear(); }

 private:
  KeeperFaultListener* listener_ = nullptr;
  std::vector<KeeperFault> told_;
};
