// A room's watchers: the clients of its watch link. Each sees the board of a seat that holds no
// cards (every hand face down unless the game is open), the lines beside it and the seats; it
// holds no seat, so nothing it sends is queued for the game, no battle waits for it, and it
// keeps no seat from being given to the computer.
#include <algorithm>
#include <utility>

#include "display/board_surface.h"
#include "display/display_runtime.h"
#include "game/game.h"
#include "net/link.h"
#include "net/token_hash.h"
#include "server/qr_code.h"
#include "server/room.h"

namespace server {

// Returns an empty string when the watcher is taken in, or else the reason it is refused. The
// checks all come before the entry is made, so a refusal leaves the room as it was.
std::string Room::AttachWatcher(const std::shared_ptr<Peer>& peer, const std::string& token) {
  {
    const MutexLock lock(mutex_);
    if (stopping_) return "the room is closing";
    if (watch_token_hash_.empty() || !net::TokenMatchesHash(token, watch_token_hash_))
      return "the link does not watch this room";
    if (watchers_.size() >= settings_.limits.watchers_per_room)
      return "the room has no place for another watcher";
    Watcher& watcher = watchers_.emplace_back();
    watcher.peer = peer;
    // The welcome goes out under the same lock that adds the watcher, so a line sent to the
    // watchers under that mutex cannot reach this client before its welcome and the history.
    peer->SendText(net::ServerMessageText(WelcomeOf(net::kWatchSeat, false, token)));
    if (const std::string history = SentHistoryLocked(); !history.empty()) peer->SendText(history);
    // The seats go to every client then; a watcher needs them as much as a seat does.
    seats_changed_ = true;
    service_ = true;
  }
  // Woken after the lock's block has ended, so that the woken thread does not at once wait for the
  // mutex.
  wake_.NotifyAll();
  return "";
}

// False when `peer` is not a watcher. The reference is handed to `dropped` instead of being let go
// here, under the mutex.
bool Room::DetachWatcherLocked(const Peer* peer, std::vector<std::shared_ptr<Peer>>& dropped) {
  const auto watcher = std::find_if(watchers_.begin(), watchers_.end(),
                                    [peer](const Watcher& w) { return w.peer.get() == peer; });
  if (watcher == watchers_.end()) return false;
  dropped.push_back(std::move(watcher->peer));
  watchers_.erase(watcher);
  return true;
}

// Does nothing while a hash is set, so calling it again keeps the link already given out. Hash,
// link and QR modules are set together and then recorded.
void Room::MakeWatchLinkLocked(const std::optional<std::string>& token) {
  if (!watch_token_hash_.empty()) return;
  if (!token) {
    log_ << "zarubatosu: no random bits for the watch link's token: the room has none yet\n";
    return;
  }
  watch_token_hash_ = net::TokenHash(*token);
  watch_link_ = LinkOf(net::kWatchSeat, *token);
  watch_qr_ = QrModules(watch_link_);
  KeepRecordLocked();
}

// Both refusals come before any watcher is dropped: without random bits the old link and its
// watchers stay.
std::string Room::RenewWatchLinkLocked(const std::optional<std::string>& token,
                                       std::vector<std::shared_ptr<Peer>>& dropped) {
  if (watch_token_hash_.empty()) return "that seat has no link to renew";
  if (!token) return "the server has no random bits for a new link";
  for (Watcher& watcher : watchers_) {
    watcher.peer->Refuse("the host has given the room a new watch link");
    dropped.push_back(std::move(watcher.peer));
  }
  watchers_.clear();
  // MakeWatchLinkLocked returns early while a hash is set, so without this the old token would go
  // on matching.
  watch_token_hash_.clear();
  MakeWatchLinkLocked(token);
  SendLinksLocked();
  return "";
}

std::optional<net::Invitation> Room::WatchInvitationLocked() const {
  if (watch_link_.empty()) return std::nullopt;
  return net::Invitation{net::kWatchSeat, watch_link_, watch_qr_};
}

const display::BoardSurface* Room::WatcherBoardLocked() const {
  if (game_ == nullptr || game_->screen.SeatBoardCount() < display::kWatcherBoard) return nullptr;
  return &game_->screen.SeatBoard(display::kWatcherBoard);
}

void Room::SendWatcherBoardsLocked(const display::BoardSurface& board) {
  SendWatchersWholeLocked();
  for (Watcher& watcher : watchers_) {
    // No encoder means no whole board has been sent yet, so there is nothing a delta could build
    // on.
    if (!watcher.encoder) continue;
    if (std::optional<net::Frame> delta = watcher.encoder->Delta(board)) {
      WatchWatcherFrameLocked(watcher);
      watcher.peer->SendBinary(std::move(*delta));
    }
  }
}

void Room::SendWatchersWholeLocked() {
  const display::BoardSurface* board = WatcherBoardLocked();
  if (board == nullptr) return;
  for (Watcher& watcher : watchers_) {
    // The flag stays set while there is no board, so a watcher who comes before the game gets its
    // whole board on a later call.
    if (!watcher.needs_whole) continue;
    // Each whole board starts a fresh encoder, and the deltas that follow come from that same one.
    watcher.encoder = std::make_unique<net::BoardEncoder>();
    net::Frame whole = watcher.encoder->Whole(*board);
    WatchWatcherFrameLocked(watcher);
    watcher.peer->SendBinary(std::move(whole));
    watcher.needs_whole = false;
  }
}

// Reads the sequence number from the encoder, so it must be called after the frame is encoded.
void Room::WatchWatcherFrameLocked(const Watcher& watcher) {
  if (settings_.watch.frame)
    settings_.watch.frame(display::kWatcherBoard, display::kWatcherBoard,
                          watcher.encoder->Sequence());
}

void Room::SendToWatchersLocked(const std::string& text) {
  for (Watcher& watcher : watchers_)
    watcher.peer->SendText(text);
}

void Room::ReleaseWatchersLocked(const std::string& last,
                                 std::vector<std::shared_ptr<Peer>>& dropped) {
  for (Watcher& watcher : watchers_) {
    // With an empty `last` the peers are handed back without a text or a close.
    if (!last.empty()) {
      watcher.peer->SendText(last);
      watcher.peer->CloseWhenSent();
    }
    dropped.push_back(std::move(watcher.peer));
  }
  watchers_.clear();
}

}  // namespace server
