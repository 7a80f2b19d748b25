// The server's rooms and limits, which every session shares: the rooms by id (made for a host,
// brought back from the state folder at the start, reaped by a thread of their own once
// finished or idle), the rooms each address has made, the connections in all and the seats held
// from each address, the bounded log of the sessions' faults, and the one writer that keeps every
// room's files. Its mutex is taken before a room's (the reaper asks each room whether it is idle
// with it held), never after; the connections' count has a mutex of its own, which nothing else
// is taken under.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/mutex.h"
#include "saves/save_writer.h"
#include "server/room.h"
#include "server/session_log.h"
#include "server/settings.h"

namespace server {

class Peer;
class ServerState;

// What the limits of one address count a client under: an IPv4 address (an IPv4-mapped IPv6
// one as IPv4), or the /64 network of an IPv6 address, which is what one router hands out.
std::string LimitKey(const std::string& address);

// Of the addresses of the machine's interfaces, those another machine may reach a server
// listening on `listen` (a wildcard) by: neither loopback nor link-local, IPv4 first, IPv6 only
// on "::"; empty for any other address.
std::vector<std::string> ReachableOf(const std::vector<std::string>& interfaces,
                                     const std::string& listen);
// The addresses of this machine's interfaces that ReachableOf takes.
std::vector<std::string> ReachableAddresses(const std::string& listen);

// A session the server closes with a reason of its own when it stops.
class StoppableSession {
 public:
  virtual ~StoppableSession() = default;
  virtual void CloseForStop() = 0;
};

// One connection, counted in the server's total from its accept to its end, and against its
// address while it holds a seat (a hello that took one, or a create).
class ConnectionSlot {
 public:
  ConnectionSlot(ServerState& state, std::string address)
      : state_(state), address_(std::move(address)) {}
  ~ConnectionSlot();
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;
  const std::string& Address() const { return address_; }
  // Counts the connection as a seat's against its address; false (and logged) past the
  // address's limit. On the connection's strand, once.
  bool TakeSeat();
  // The seat taken was not given after all (the hello was refused).
  void GiveBackSeat();
  // The session to close when the server stops.
  void Watch(std::weak_ptr<StoppableSession> session);

 private:
  ServerState& state_;
  std::string address_;
  bool seat_ = false;  // the connection's strand only
};

class ServerState {
 public:
  // `log` hears of faults (never a token); it must outlive the state.
  ServerState(Settings settings, GameRunner runner, std::ostream& log);
  ~ServerState();
  ServerState(const ServerState&) = delete;
  ServerState& operator=(const ServerState&) = delete;

  const Settings& settings() const { return settings_; }
  SessionLog& faults() { return faults_; }
  // The port listened on; set once before the I/O threads start.
  void SetPort(int port) { port_ = port; }
  int Port() const { return port_; }
  // The origin of links when a request's Host header names none: the address listened on, or
  // on a wildcard address the first that others can reach.
  LinkBase OwnBase() const;
  // The origin of a room's links: `named` (the Host header of the host's connection, or the
  // room's file) when it is one of the server's own names on its port or an --allow-origin,
  // so that a header an attacker sets never makes the links, and not a name of this machine
  // alone (localhost, on a wildcard address) that nobody else could use; else OwnBase.
  LinkBase LinkBaseFor(const std::optional<LinkBase>& named) const;
  // Whether a page of `origin` (an Origin header) may open a WebSocket: one of the server's own
  // names on its port and scheme, or an --allow-origin, scheme and host in any case. Never the
  // request's own Host header, which a page of another site resolving to this server sets.
  bool OriginAllowed(const std::string& origin) const;

  // The most connections open at once: the limit, lowered to what the process's file limit
  // leaves room for (told on the log) when that is less. Before the I/O threads start.
  void FitConnectionsTo(std::uint64_t file_limit);
  // A slot for one more connection from `address`, or none (logged) past the server's total.
  std::shared_ptr<ConnectionSlot> TakeSlot(const std::string& address) EXCLUDES(limits_mutex_);
  // Closes every WebSocket session with the reason that the server stops, and waits until they
  // are gone or `patience` has passed.
  void CloseSessions(std::chrono::milliseconds patience) EXCLUDES(limits_mutex_);

  // The room of `id`, unless there is none or it has finished.
  std::shared_ptr<Room> Find(const std::string& id) const EXCLUDES(mutex_);
  std::vector<std::string> RoomIds() const EXCLUDES(mutex_);
  // A new room with `peer`, of `address`, as its host and `computers` at its computer seats; ""
  // and the room, or the reason there is none. With a state folder the room's file is written
  // before the host is welcomed.
  std::string CreateRoom(const std::shared_ptr<Peer>& peer, const std::string& address,
                         const LinkBase& base, net::Computers computers,
                         std::shared_ptr<Room>& made) EXCLUDES(mutex_);
  // A hello has taken a seat of the room `id`: it is no longer one only its maker was in.
  void NoteJoined(const std::string& id) EXCLUDES(mutex_);
  // Takes the state folder for this server, for the life of the state (a lock on the folder
  // itself, as a game locks its save); false with a one-line `error` naming the folder when
  // another server holds it or it cannot be opened. True at once without a state folder.
  bool ClaimStateDir(std::string& error);
  // The rooms of the state folder, each with its game as saved at its last turn start: the
  // newest first, no more than the room limit, the rest left on the disk (told in one line).
  void BringBackRooms() EXCLUDES(mutex_);
  // Returns once every file the rooms have handed over is on the disk (the tests).
  void FlushFiles();
  // Starts the thread that ends finished and idle rooms.
  void StartReaper();
  // Stops the reaper and every room, keeping their files for the next start; no room is made
  // after it.
  void Stop() EXCLUDES(mutex_);

 private:
  friend class ConnectionSlot;
  // Who made a room, and whether anyone has come to it since.
  struct RoomOrigin {
    std::string maker;  // its LimitKey; "" for a room brought back from the disk
    bool joined = false;
  };

  bool TakeSeat(const std::string& address) EXCLUDES(limits_mutex_);
  void GiveBackSeat(const std::string& address) EXCLUDES(limits_mutex_);
  void Watch(const ConnectionSlot* slot, std::weak_ptr<StoppableSession> session)
      EXCLUDES(limits_mutex_);
  void Release(const ConnectionSlot* slot) EXCLUDES(limits_mutex_);
  // Why `maker` may not make another room now, or "".
  std::string RoomLimitOf(const std::string& maker, std::int64_t now) const REQUIRES(mutex_);
  // Counts a room made by `maker` now in the minute's rooms of every address, dropping those
  // older than a minute.
  void CountMadeRoom(const std::string& maker, std::int64_t now) REQUIRES(mutex_);
  // Writes the new room's file at once; false (and logged) when the disk does not take it, so
  // that no room is welcomed that a restart would not bring back.
  bool KeepNewRoom(const RoomRecord& record);
  // How long the room may stay empty before it is closed.
  std::int64_t IdleLimitOf(const std::string& id) const REQUIRES(mutex_);
  void Reap() EXCLUDES(mutex_);
  // A room brought back from the files of `id`, or none (told on the log) when they cannot be;
  // `played` whether its game had reached a turn start.
  std::shared_ptr<Room> RoomFromFiles(const std::string& id, bool& played);

  const Settings settings_;
  const GameRunner runner_;
  std::ostream& log_;
  SessionLog faults_;
  int port_ = 0;
  // Whether `base` is one of the server's own names on its port, or an --allow-origin.
  bool KnownBase(const LinkBase& base) const;

  // The hosts the server knows itself by (lower case): the address listened on, and on a
  // loopback or wildcard address "localhost" and the machine's own names and addresses.
  std::vector<std::string> own_hosts_;
  std::vector<LinkBase> allowed_bases_;  // the --allow-origin origins
  std::vector<std::string> reachable_;   // on a wildcard address: ReachableAddresses
  // With a state folder: every room's files, written on the writer's thread, out of every lock
  // of the rooms and of the server. Stopped after every room (the members' order).
  std::unique_ptr<SaveWriter> writer_;
  // The state folder, open and locked by ClaimStateDir.
  int state_dir_fd_ = -1;

  mutable Mutex mutex_;
  CondVar reaper_wake_;
  std::map<std::string, std::shared_ptr<Room>> rooms_ GUARDED_BY(mutex_);
  // The ids of rooms being made outside the mutex, counted against the limit until published.
  std::set<std::string> reserved_ GUARDED_BY(mutex_);
  // Every room's and reserved id's maker.
  std::map<std::string, RoomOrigin> origins_ GUARDED_BY(mutex_);
  // When each address made its rooms of the last minute, oldest first.
  std::map<std::string, std::deque<std::int64_t>> made_ GUARDED_BY(mutex_);
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::thread reaper_;

  // A leaf: a session's end gives its slot back from whatever thread drops the session last,
  // a room's among them.
  Mutex limits_mutex_;
  CondVar sessions_gone_;
  int connection_limit_ = 0;
  int connections_ GUARDED_BY(limits_mutex_) = 0;
  std::map<std::string, int> seats_ GUARDED_BY(limits_mutex_);  // by LimitKey
  std::map<const ConnectionSlot*, std::weak_ptr<StoppableSession>> sessions_
      GUARDED_BY(limits_mutex_);
};

}  // namespace server
