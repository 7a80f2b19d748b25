// A room: one game played by the clients of its seats, on a thread of its own. The game runs
// exactly as the program runs it (the server's GameRunner), on the room's backend: a wait
// blocks on the room's input queue and takes only what the seat that must answer sends, a
// present hands each client the delta of its board, and the clock is real. Seats are claimed
// with tokens, of which the room checks only the SHA-256; it keeps each guest seat's invitation
// in memory for the whole game, for the host to see again, and in its file until the seat is
// first taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "common/mutex.h"
#include "display/backend.h"
#include "display/side_text.h"
#include "flow/function_keys.h"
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
class SaveWriter;

namespace server {

class RoomSaveNews;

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
  // files (`record` as read, `saved` the game at its last turn start, if any). Its files are
  // handed to `writer` (none: the room keeps no files), which writes them on its own thread.
  Room(const Settings& settings, GameRunner runner, LinkBase base, RoomRecord record,
       std::optional<SavedGame> saved, FileIdentity saved_identity, std::ostream& log,
       SaveWriter* writer);
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const std::string& Id() const { return id_; }
  void Start() EXCLUDES(mutex_);
  // Ends the game's thread. With `keep_files` (the server stops) the room's files stay for the
  // next start; otherwise they are removed.
  void Stop(bool keep_files) EXCLUDES(mutex_);
  // Whether the game has ended (or the room was stopped) and its thread is done with it.
  bool Finished() const { return finished_; }
  // Since when no client has been connected (none: some client is), on the steady clock in ms.
  std::optional<std::int64_t> EmptySince() const EXCLUDES(mutex_);

  // --- from the connections' threads ----------------------------------------------------
  // The host's first connection, with the token of its link.
  void AttachHost(const std::shared_ptr<Peer>& peer, const std::string& token) EXCLUDES(mutex_);
  // A client claiming a seat: "" when it now holds it, else the reason it is refused.
  std::string Attach(const std::shared_ptr<Peer>& peer, int seat, const std::string& token)
      EXCLUDES(mutex_);
  void Detach(const Peer* peer) EXCLUDES(mutex_);
  // An input message of `peer`; dropped unless the game's next wait takes it from there.
  void Input(const Peer* peer, const display::InputEvent& event) EXCLUDES(mutex_);
  // The host asks for a new link for `seat` (net::kWatchSeat: the watch link): "" done, else
  // the reason it is refused.
  std::string Relink(const Peer* peer, int seat) EXCLUDES(mutex_);

  RoomProbe Probe() const EXCLUDES(mutex_);

 private:
  class Backend;
  // Holds each battle start until the person seats are taken; the room's observer list tells
  // it after whoever watched the game already (the battle log).
  class SeatHold : public GameObserver {
   public:
    explicit SeatHold(Room& room) : room_(room) {}
    void AfterOperation(const GameState& state, Operation operation) override;
    // A replay's answer: new conditions begin with a setup.
    void OnReplay(const GameState& state) override;

   private:
    Room& room_;
  };
  // Tells every seat what F1 switches, and opens the hands of a closed game only once every
  // guest seat has agreed.
  class HandsWarden : public FunctionKeyWarden {
   public:
    explicit HandsWarden(Room& room) : room_(room) {}
    bool MayOpenHands(const Game& g) override;
    void OpenModeSwitched(const Game& g) override;
    void ControlSwitched(const Game& g, int seat) override;

   private:
    Room& room_;
  };
  struct Claim {
    int seat = 0;  // 0: the host before the setup
    bool host = false;
    std::string token_hash;
    std::string token;  // the invitation's; none for the host, nor for a seat taken before a
                        // restart
    std::string link;   // the invitation
    std::string qr;     // and its QR code's modules
    bool taken = false;
    bool stand_in = false;
    std::shared_ptr<Peer> peer;
    std::unique_ptr<net::BoardEncoder> encoder;
    bool needs_whole = false;
    std::int64_t away_since = 0;
  };
  // A client of the room's watch link: it sees the watcher's board (display::kWatcherBoard),
  // holds no seat and answers nothing.
  struct Watcher {
    std::shared_ptr<Peer> peer;
    std::unique_ptr<net::BoardEncoder> encoder;
    bool needs_whole = true;
  };
  struct Queued {
    const Claim* claim;  // whose message: its seat is read when a wait takes it
    display::InputEvent event;
  };

  // The game's thread.
  void Run() EXCLUDES(mutex_);
  int RunGame();
  // At a wait: hands over what the wait takes, drops the rest.
  display::BlockResult Wait(display::WaitKind kind, int timeout_ms) EXCLUDES(mutex_);
  std::optional<display::InputEvent> Poll() EXCLUDES(mutex_);
  void Present(const display::BoardSurface& desk) EXCLUDES(mutex_);
  // Takes the boards of a present; they go to the clients now only when the frames before
  // them are a present interval old, and otherwise with the next present or at the next wait
  // (Flush).
  void PresentBoards(std::span<const display::BoardSurface> seats) EXCLUDES(mutex_);
  // Before a wait, and at a present that goes at once: the boards of the last present, if
  // they have not gone yet, and the lines held since the last flush.
  void Flush() EXCLUDES(mutex_);
  // Hands each client, in one batch, the held lines and the delta of its board in `seats`
  // (its seat's, or the desk before it has a seat), when there are boards.
  void SendFlush(std::optional<std::span<const display::BoardSurface>> seats) EXCLUDES(mutex_);
  // The frame `claim` is due for the boards `seats`: a whole board after a connect, else the
  // delta (none when its board has not changed).
  std::optional<net::Frame> FrameOfLocked(Claim& claim,
                                          std::span<const display::BoardSurface> seats)
      REQUIRES(mutex_);
  const display::BoardSurface& BoardOfLocked(const Claim& claim) const REQUIRES(mutex_);
  // Tells the settings' watch of the frame just made for `claim`.
  void WatchFrameLocked(const Claim& claim, int board_seat) REQUIRES(mutex_);
  void AddSideLine(const display::SideLine& line) EXCLUDES(mutex_);
  // Holds the battle start until every person seat has been taken.
  void HoldForSeats() EXCLUDES(mutex_);
  // F1's "9" in a closed game: true when every guest seat has agreed (which the opening uses up),
  // else the guests are asked.
  bool MayOpenHands() EXCLUDES(mutex_);
  // The guest seats that have not agreed to show every hand.
  std::vector<int> UnagreedSeatsLocked() const REQUIRES(mutex_);
  // A guest's "9" while the host asks to show every hand is its agreement, taken by the room.
  bool TakeAgreementLocked(const Claim& claim, const display::InputEvent& event) REQUIRES(mutex_);
  void AnnounceLine(const std::string& text) EXCLUDES(mutex_);
  // The person seats of the game no client has taken yet.
  std::vector<int> AwaitedSeatsLocked() const REQUIRES(mutex_);
  // Gives away seats to the computer past the grace, and back once their person returns.
  void SwitchStandIns() EXCLUDES(mutex_);
  // What the connections' threads have asked of the game's thread: whole boards, seats.
  void ServiceLocked() REQUIRES(mutex_);
  void SendSeatsLocked() REQUIRES(mutex_);
  void SendLinksLocked() REQUIRES(mutex_);
  void SendWholeLocked(Claim& claim) REQUIRES(mutex_);
  // A new encoder for `claim` and the whole board it starts from (none before the game draws).
  std::optional<net::Frame> WholeLocked(Claim& claim) REQUIRES(mutex_);
  // A line beside the board for every client, kept for those who come later and held for the
  // next flush.
  void AddLineLocked(const display::SideLine& line) REQUIRES(mutex_);
  // The room's own line, sent at once with the lines held before it.
  void AddRoomLineLocked(const std::string& text, int colour) REQUIRES(mutex_);
  // What the writer has told of the room's files since, to the host alone: the one who can
  // see to the server's disk, or have its operator see to it.
  void TellSaveNewsLocked() REQUIRES(mutex_);
  // The lines every client has been sent, as a `side` message for one that joins ("" none).
  std::string SentHistoryLocked() const REQUIRES(mutex_);
  // The held lines as one `side` message ("" none), no longer held.
  std::string TakeHeldLinesLocked() REQUIRES(mutex_);
  void SendHeldLinesLocked() REQUIRES(mutex_);
  // Person seats of the game's setup without a claim get one, with a link made from the next of
  // `tokens` (drawn before the mutex was taken); the seats left without one for want of random
  // bits.
  std::vector<int> ClaimPersonSeatsLocked(std::vector<std::optional<std::string>>& tokens)
      REQUIRES(mutex_);
  unsigned HeldSeatsLocked() const REQUIRES(mutex_);
  // The person seats whose stand-in plays them.
  unsigned StandInSeatsLocked() const REQUIRES(mutex_);
  // Whose answers the host's duties take now (none: the computer's), told beside the board
  // when they pass to another seat.
  const Claim* PassHostDutiesLocked() REQUIRES(mutex_);
  Claim* ClaimOfLocked(const Peer* peer) REQUIRES(mutex_);
  std::string LinkOf(int seat, const std::string& token) const;
  // Gives `claim` the invitation of `token`: its link and the link's QR code.
  void Invite(Claim& claim, const std::string& token) const;
  void WelcomeLocked(Claim& claim, const std::string& token) REQUIRES(mutex_);
  net::Welcome WelcomeOf(int seat, bool host, const std::string& token) const;
  // --- watchers (room_watchers.cpp) ---
  // A client of the watch link with `token`: "" when it now watches, else the reason it is
  // refused.
  std::string AttachWatcher(const std::shared_ptr<Peer>& peer, const std::string& token)
      EXCLUDES(mutex_);
  // Lets go of `peer` when it is a watcher; false when it is none.
  bool DetachWatcherLocked(const Peer* peer, std::vector<std::shared_ptr<Peer>>& dropped)
      REQUIRES(mutex_);
  // Gives the room a watch link from `token` when it has none yet.
  void MakeWatchLinkLocked(const std::optional<std::string>& token) REQUIRES(mutex_);
  // A new watch link from `token`; the watchers of the old one are refused.
  std::string RenewWatchLinkLocked(const std::optional<std::string>& token,
                                   std::vector<std::shared_ptr<Peer>>& dropped) REQUIRES(mutex_);
  // The watch link as the host's list of links shows it, if the room has one to show.
  std::optional<net::Invitation> WatchInvitationLocked() const REQUIRES(mutex_);
  // Hands each watcher the delta of the watcher's board (`board`), or a whole one.
  void SendWatcherBoardsLocked(const display::BoardSurface& board) REQUIRES(mutex_);
  void SendWatchersWholeLocked() REQUIRES(mutex_);
  void SendToWatchersLocked(const std::string& text) REQUIRES(mutex_);
  // The room's game is over: each watcher gets `last` ("" nothing) and is let go of.
  void ReleaseWatchersLocked(const std::string& last, std::vector<std::shared_ptr<Peer>>& dropped)
      REQUIRES(mutex_);
  // Tells the settings' watch of the frame just made for `watcher`.
  void WatchWatcherFrameLocked(const Watcher& watcher) REQUIRES(mutex_);
  // The watcher's board, once the game keeps one.
  const display::BoardSurface* WatcherBoardLocked() const REQUIRES(mutex_);

  // Hands the room's file to the writer. Under the room's mutex, so that a later record always
  // follows an earlier one there; the writer's own mutex guards no I/O.
  void KeepRecordLocked() REQUIRES(mutex_);
  void RemoveFiles();
  std::int64_t Now() const;

  const Settings& settings_;
  GameRunner runner_;
  const LinkBase base_;
  const std::string id_;
  const net::Computers computers_;  // who plays the computer seats, for all the room's life
  std::ostream& log_;
  // Set only while the room is made: none without a state folder, nor when another process
  // holds the room's game, whose files the room then neither writes nor removes.
  SaveWriter* writer_;
  std::optional<SavedGame> saved_;
  FileIdentity saved_identity_;
  std::unique_ptr<Backend> backend_;
  SeatHold seat_hold_{*this};
  HandsWarden hands_warden_{*this};

  mutable Mutex mutex_;
  CondVar wake_;
  std::deque<Claim> claims_
      GUARDED_BY(mutex_);  // the host's first; never shrinks, so pointers stay
  std::deque<Queued> queue_ GUARDED_BY(mutex_);
  std::deque<display::SideLine> side_lines_ GUARDED_BY(mutex_);
  // The host's own lines (TellSaveNewsLocked), kept for its next connection.
  std::deque<display::SideLine> host_lines_ GUARDED_BY(mutex_);
  // The newest of side_lines_, not yet sent: they go to every client at the next flush.
  std::vector<display::SideLine> held_lines_ GUARDED_BY(mutex_);
  bool service_ GUARDED_BY(mutex_) = false;  // the game's thread has something to send
  bool seats_changed_ GUARDED_BY(mutex_) = false;
  bool stopping_ GUARDED_BY(mutex_) = false;
  bool keep_files_ GUARDED_BY(mutex_) = false;
  std::optional<std::int64_t> empty_since_ GUARDED_BY(mutex_);
  RoomProbe probe_ GUARDED_BY(mutex_);
  // The host's token until the setup gives it a seat, for the link that names that seat.
  std::string host_token_ GUARDED_BY(mutex_);
  // Whether the host has asked to show every hand, and bit s set: seat s has agreed.
  bool hands_asked_ GUARDED_BY(mutex_) = false;
  unsigned hands_agreed_ GUARDED_BY(mutex_) = 0;
  // The watch link's token hash (empty until the first battle start makes it), the link and
  // its QR code (empty when the room came back from its files, until a relink).
  std::string watch_token_hash_ GUARDED_BY(mutex_);
  std::string watch_link_ GUARDED_BY(mutex_);
  std::string watch_qr_ GUARDED_BY(mutex_);
  std::vector<Watcher> watchers_ GUARDED_BY(mutex_);
  // Who has the host's duties (PassHostDutiesLocked); none: the computer.
  const Claim* host_duties_ GUARDED_BY(mutex_) = nullptr;

  // The game's thread only (and its end, in Run, once the game is over).
  Game* game_ = nullptr;
  const display::BoardSurface* board_ = nullptr;
  bool switching_ = false;
  // From the game's start and a replay's answer to the next battle start: the host alone
  // answers the setup.
  bool in_setup_ = true;
  std::unique_ptr<SaveFile> save_;
  // Set with the writer, and kept (the writer's thread queues into it) while the room lives.
  std::shared_ptr<RoomSaveNews> save_news_;
  // Whoever watched the game before the room (the battle log), then the seat hold.
  ObserverList observers_;
  // The seat boards of a present whose frames have not gone yet, and when frames last went.
  // The game's thread alone touches them.
  std::optional<std::span<const display::BoardSurface>> presented_;
  std::int64_t frames_sent_ms_ = 0;

  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace server
