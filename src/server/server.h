// The server of `--serve`: HTTP (or HTTPS) for the browser build's files, WebSocket sessions at
// /ws, and the rooms. Network I/O runs on a few threads of its own; each room's game runs on
// its room's thread and never waits for a socket.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "server/settings.h"

namespace server {

class Room;

class Server {
 public:
  // `log` hears of faults (never a token); it must outlive the server.
  Server(Settings settings, GameRunner runner, std::ostream& log);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Loads the TLS certificate, listens, brings back the rooms of the state folder and starts
  // the I/O threads; false with a one-line `error` when any of it fails.
  bool Start(std::string& error);
  // The port it listens on (the one chosen when Settings::port is 0).
  int Port() const;
  // Closes every connection and stops every room, keeping their files for the next start.
  void Stop();

  // What the tests look at.
  std::shared_ptr<Room> FindRoom(const std::string& id) const;
  std::vector<std::string> RoomIds() const;
  // Returns once every file the rooms have handed over is on the disk.
  void FlushFiles();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The addresses of the page for `settings` as a browser opens it: http://127.0.0.1:8080/; on a
// wildcard address one for each address of the machine that others can reach (the address
// itself when there is none).
std::vector<std::string> PageAddresses(const Settings& settings, int port);
std::string PageAddress(const Settings& settings, int port);
// "zarubatosu: serving at PAGE" and `after`, then a line for each further page address.
void TellPageAddresses(const Settings& settings, int port, std::ostream& out,
                       const std::string& after = "");

// Serves until SIGINT or SIGTERM, printing the page's address on `out`; the exit status.
int Serve(const Settings& settings, GameRunner runner, std::ostream& out, std::ostream& err);

}  // namespace server
