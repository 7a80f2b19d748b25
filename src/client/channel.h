// One connection to the server as the client's loop sees it, whatever carries it (Beast's
// WebSocket on the desktop, the browser's on the page): messages to send, and what arrived,
// taken one at a time between two waits of the loop.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace client {

struct ChannelEvent {
  enum class Kind {
    kOpen,    // the WebSocket is up: the hello may go
    kText,    // a text message: `data` is its JSON
    kBinary,  // a binary message: `data` is a board frame
    kClosed,  // the connection is gone (never opened, dropped or closed): `data` says why
  };
  Kind kind = Kind::kOpen;
  std::string data;
};

class Channel {
 public:
  virtual ~Channel() = default;
  // Queues a text message; ignored before kOpen and after kClosed.
  virtual void Send(const std::string& text) = 0;
  // The next thing that arrived, without waiting; after kClosed, nothing more.
  virtual std::optional<ChannelEvent> Next() = 0;
  // Closes the connection; a kClosed follows.
  virtual void Close() = 0;
};

// Opens connections to one server, and runs their input and output between two waits.
class Connector {
 public:
  virtual ~Connector() = default;
  // Starts a connection; its kOpen or kClosed comes through Next.
  virtual std::unique_ptr<Channel> Connect() = 0;
  // Moves every connection on as far as it goes without waiting.
  virtual void Pump() {}
  // How long the loop may wait for input before Pump must run again, in milliseconds.
  virtual int PumpIntervalMs() const = 0;
  // The server as the player knows it, HOST:PORT, for what the board says of the connection.
  virtual std::string Target() const { return "the server"; }
};

}  // namespace client
