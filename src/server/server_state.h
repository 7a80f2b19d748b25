// The server's rooms and limits, which every session shares: the rooms by id (made for a host,
// brought back from the state folder at the start, reaped by a thread of their own once
// finished or idle), the connections counted against each address, the bounded log of the
// sessions' faults, and the one writer that keeps every room's files. Its mutex is taken before a
// room's (the reaper asks each room whether it is idle with it held), never after; the connections'
// count has a mutex of its own, which nothing else is taken under.
#pragma once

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

// One connection counted against its address for as long as a session holds it.
class ConnectionSlot {
 public:
  ConnectionSlot(ServerState& state, std::string address)
      : state_(state), address_(std::move(address)) {}
  ~ConnectionSlot();
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;
  const std::string& Address() const { return address_; }

 private:
  ServerState& state_;
  std::string address_;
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
  // The origin of links when a request's Host header names none: the address listened on.
  LinkBase OwnBase() const;
  // The origin of a room's links: `named` (the Host header of the host's connection, or the
  // room's file) when it is one of the server's own names on its port or an --allow-origin,
  // so that a header an attacker sets never makes the links; else OwnBase.
  LinkBase LinkBaseFor(const std::optional<LinkBase>& named) const;

  // A slot for one more connection from `address`, or none past the limit of its address.
  std::shared_ptr<ConnectionSlot> TakeSlot(const std::string& address) EXCLUDES(limits_mutex_);

  // The room of `id`, unless there is none or it has finished.
  std::shared_ptr<Room> Find(const std::string& id) const EXCLUDES(mutex_);
  std::vector<std::string> RoomIds() const EXCLUDES(mutex_);
  // A new room with `peer` as its host and `computers` at its computer seats; "" and the room,
  // or the reason there is none.
  std::string CreateRoom(const std::shared_ptr<Peer>& peer, const LinkBase& base,
                         net::Computers computers, std::shared_ptr<Room>& made) EXCLUDES(mutex_);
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
  void Release(const std::string& address) EXCLUDES(limits_mutex_);
  void Reap() EXCLUDES(mutex_);
  // A room brought back from the files of `id`, or none (told on the log) when they cannot be.
  std::shared_ptr<Room> RoomFromFiles(const std::string& id);

  const Settings settings_;
  const GameRunner runner_;
  std::ostream& log_;
  SessionLog faults_;
  int port_ = 0;
  // The hosts the server knows itself by (lower case): the address listened on, and on a
  // loopback or wildcard address "localhost" and the machine's own names and addresses.
  std::vector<std::string> own_hosts_;
  std::vector<LinkBase> allowed_bases_;  // the --allow-origin origins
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
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::thread reaper_;

  // A leaf: a session's end gives its slot back from whatever thread drops the session last,
  // a room's among them.
  Mutex limits_mutex_;
  std::map<std::string, int> connections_ GUARDED_BY(limits_mutex_);
};

}  // namespace server
