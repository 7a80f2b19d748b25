// What a server is told: where it listens, where it keeps its rooms, how long it waits for a
// seat that is away, and the limits that keep one peer from costing the others anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/side_text.h"
#include "net/message.h"

namespace display {
class Backend;
}
struct Game;

namespace server {

struct Limits {
  std::size_t message_bytes = 4096;  // a client's message
  int messages_per_second = 20;      // per connection, as a steady rate
  int message_burst = 40;            // the burst above that rate a connection may send
  // A family or a classroom behind one router shares one address: these let some dozens of
  // players through from it and stop one client that would take every room.
  int seats_per_address = 32;             // seats held at once by connections from one address
  int connections = 1024;                 // TCP connections open at once, every address together
  int rooms = 200;                        // rooms on the server at once
  int rooms_per_address = 16;             // rooms made from one address on the server at once
  int rooms_per_address_a_minute = 30;    // rooms made from one address in any minute
  std::size_t outgoing_bytes = 4u << 20;  // queued for one connection before it is closed
  int socket_send_buffer = 0;             // the system's buffer for each socket; 0 its own
  std::size_t input_queue = 64;           // input messages a room holds for its next wait
  std::size_t file_bytes = 64u << 20;     // the largest file of the browser build served
  int hello_timeout_ms = 10'000;          // for a new WebSocket connection's hello
  std::size_t watchers_per_room = 8;      // clients of one room's watch link at once
};

// What a test may watch of its rooms as it happens, on each room's thread (under the room's
// lock, with the game still as it was when the frame or line was made): every board frame made
// for a client, and every line added beside the board.
struct RoomWatch {
  // `seat` the client's (0: the host before the setup gives it one; display::kWatcherBoard: a
  // watcher), `board_seat` the seat whose board the frame carries (0: the desk), `sequence`
  // the frame's number.
  std::function<void(int seat, int board_seat, std::uint32_t sequence)> frame;
  std::function<void(const display::SideLine& line)> line;
};

struct Settings {
  std::string address = "127.0.0.1";
  int port = 8080;  // 0: any free port (the tests)
  std::string state_dir;
  std::int64_t grace_ms = 60'000;
  std::int64_t room_idle_ms = 600'000;
  // A room no client has come to with a hello since it was made (only its maker was ever in
  // it) is closed this soon once empty: it was most likely made and left.
  std::int64_t unjoined_room_idle_ms = 60'000;
  std::string web_root;
  std::string tls_cert;
  std::string tls_key;
  std::vector<std::string> allowed_origins;
  int io_threads = 3;
  Limits limits;
  RoomWatch watch;  // the tests' only
};

// What a room runs: the whole course of a game on the game the program's run has made.
using GameBody = std::function<void(Game&, std::optional<std::int64_t>)>;
// The program's run around a body (RunProgram), which makes the game on `backend` and turns the
// ways it ends into an exit status; the room's game is run the way the program runs its own,
// with `computers` playing its computer seats.
using GameRunner =
    std::function<int(display::Backend& backend, net::Computers computers, const GameBody& body)>;

}  // namespace server
