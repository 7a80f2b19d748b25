/*
 * Passes on a keeper's faults and recoveries, silencing repeats through told_.
 */
#include "game/keeper_faults.h"

#include <algorithm>

void KeeperFaultTeller::Failed(const KeeperFault& fault) {
  // The same kind with a new reason counts as a new fault.
  if (listener_ == nullptr || std::find(told_.begin(), told_.end(), fault) != told_.end()) return;
  told_.push_back(fault);
  listener_->KeepingFailed(fault);
}

void KeeperFaultTeller::Worked() {
  if (listener_ == nullptr || told_.empty()) return;
  told_.clear();
  listener_->KeepingWorksAgain();
}
