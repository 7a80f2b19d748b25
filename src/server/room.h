// A room: one game played by the clients of its seats, on a thread of its own. The game runs
// exactly as the program runs it (the server's GameRunner), on the room's backend: a wait
// blocks on the room's input queue and takes only what the seat that must answer sends, a
// present hands each client the delta of its board, and the clock is real. Seats are claimed
// with tokens, of which the room keeps only the SHA-256 (and the invitation's text until the
// seat is first taken, for the host to see again).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "display/backend.h"
#include "display/side_text.h"
#include "game/observer.h"
#include "net/board_codec.h"
#include "net/message.h"
#include "saves/save_file.h"
#include "saves/saved_game.h"
#include "server/answerers.h"
#include "server/peer.h"
#include "server/room_file.h"
#include "server/settings.h"

namespace display {
class BoardSurface;
}

namespace server {

// Where a room's links point: the origin clients reach the server at.
struct LinkBase {
  bool tls = false;
  std::string host;
  int port = 0;
};

// What a test may watch of a room: the events its waits have taken, and the kind of the wait
// it is blocked in, if any.
struct RoomProbe {
  std::uint64_t waits = 0;  // every wait and pause the game has blocked in
  std::uint64_t taken = 0;
  std::optional<display::WaitKind> waiting;
  bool held = false;  // the battle start waits for seats
};

class Room : public std::enable_shared_from_this<Room> {
 public:
  // A new room (`record` holds its id and the host's token hash) or one brought back from its
  // files (`record` as read, `saved` the game at its last turn start, if any).
  Room(const Settings& settings, GameRunner runner, LinkBase base, RoomRecord record,
       std::optional<SavedGame> saved, FileIdentity saved_identity, std::ostream& log);
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const std::string& Id() const { return record_.id; }
  void Start();
  // Ends the game's thread. With `keep_files` (the server stops) the room's files stay for the
  // next start; otherwise they are removed.
  void Stop(bool keep_files);
  // Whether the game has ended (or the room was stopped) and its thread is done with it.
  bool Finished() const { return finished_; }
  // Since when no client has been connected (none: some client is), on the steady clock in ms.
  std::optional<std::int64_t> EmptySince() const;

  // --- from the connections' threads ----------------------------------------------------
  // The host's first connection, with the token of its link.
  void AttachHost(const std::shared_ptr<Peer>& peer, const std::string& token);
  // A client claiming a seat: "" when it now holds it, else the reason it is refused.
  std::string Attach(const std::shared_ptr<Peer>& peer, int seat, const std::string& token);
  void Detach(const Peer* peer);
  // An input message of `peer`; dropped unless the game's next wait takes it from there.
  void Input(const Peer* peer, const display::InputEvent& event);
  // The host asks for a new link for `seat`: "" done, else the reason it is refused.
  std::string Relink(const Peer* peer, int seat);

  RoomProbe Probe() const;

 private:
  class Backend;
  class Watcher;
  struct Claim {
    int seat = 0;  // 0: the host before the setup
    bool host = false;
    std::string token_hash;
    std::string link;  // the invitation, until the seat is first taken
    bool taken = false;
    bool stand_in = false;
    std::shared_ptr<Peer> peer;
    std::unique_ptr<net::BoardEncoder> encoder;
    bool needs_whole = false;
    std::int64_t away_since = 0;
  };
  struct Queued {
    const Claim* claim;  // whose message: its seat is read when a wait takes it
    display::InputEvent event;
  };

  // The game's thread.
  void Run();
  int RunGame();
  // At a wait: hands over what the wait takes, drops the rest.
  display::BlockResult Wait(display::WaitKind kind, int timeout_ms);
  std::optional<display::InputEvent> Poll();
  void Present(const display::BoardSurface& desk);
  // Takes the boards of a present; they go to the clients now only when the frames before
  // them are a present interval old, and otherwise with the next present or at the next wait
  // (SendPresentedBoards).
  void PresentBoards(std::span<const display::BoardSurface> seats);
  // Before a wait: the boards of the last present, if they have not gone yet.
  void SendPresentedBoards();
  // Hands each client the delta of its board: its seat's, or the desk before it has a seat.
  void SendBoards(std::span<const display::BoardSurface> seats);
  const display::BoardSurface& BoardOfLocked(const Claim& claim) const;
  // Tells the settings' watch of the frame just made for `claim`.
  void WatchFrameLocked(const Claim& claim, int board_seat);
  void AddSideLine(const display::SideLine& line);
  // Holds the battle start until every person seat has been taken.
  void HoldForSeats();
  // Gives away seats to the computer past the grace, and back once their person returns.
  void SwitchStandIns();
  // What the connections' threads have asked of the game's thread: whole boards, seats.
  void ServiceLocked();
  void SendSeatsLocked();
  void SendLinksLocked();
  void SendWholeLocked(Claim& claim);
  // A line beside the board for every client, kept for those who come later.
  void AddLineLocked(const display::SideLine& line);
  void AddRoomLineLocked(const std::string& text, int colour);
  // Person seats of the game's setup without a claim get one, with a link.
  void ClaimPersonSeatsLocked();
  unsigned HeldSeatsLocked() const;
  Claim* ClaimOfLocked(const Peer* peer);
  std::string LinkOf(int seat, const std::string& token) const;
  void WelcomeLocked(Claim& claim, const std::string& token);
  void SaveRecordLocked();
  void RemoveFiles();
  std::int64_t Now() const;

  const Settings& settings_;
  GameRunner runner_;
  LinkBase base_;
  std::ostream& log_;
  std::optional<SavedGame> saved_;
  FileIdentity saved_identity_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Watcher> watcher_;
  std::unique_ptr<SaveFile> save_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  RoomRecord record_;
  std::deque<Claim> claims_;  // the host's first; never shrinks, so pointers stay
  std::deque<Queued> queue_;
  std::deque<display::SideLine> side_lines_;
  bool service_ = false;  // the game's thread has something to send
  bool seats_changed_ = false;
  bool stopping_ = false;
  bool keep_files_ = false;
  std::optional<std::int64_t> empty_since_;
  RoomProbe probe_;
  // The host's token until the setup gives it a seat, for the link that names that seat.
  std::string host_token_;

  // The game's thread only.
  Game* game_ = nullptr;
  const display::BoardSurface* board_ = nullptr;
  bool switching_ = false;
  // The seat boards of a present whose frames have not gone yet, and when frames last went.
  std::optional<std::span<const display::BoardSurface>> presented_;
  std::int64_t frames_sent_ms_ = 0;

  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace server
