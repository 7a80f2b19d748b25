// One client's connection as a room sees it: messages handed over without waiting (each
// connection writes on its own I/O strand), and a refusal that closes it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace server {

// A message to a client: a text message, or a binary board frame.
struct Outgoing {
  bool binary = false;
  std::string bytes;
};

class Peer {
 public:
  virtual ~Peer() = default;
  // Queues `messages`, in order, with one hand-over to the connection for all of them; never
  // blocks. A connection whose queue would pass its limit is closed.
  virtual void Send(std::vector<Outgoing> messages) = 0;
  void SendText(std::string text) { Send(One(false, std::move(text))); }
  void SendBinary(const std::vector<std::uint8_t>& frame) {
    Send(One(true, std::string(frame.begin(), frame.end())));
  }
  // Sends {"type":"refused"} with `reason`, then closes the connection.
  virtual void Refuse(const std::string& reason) = 0;
  // Closes the connection once what is queued has been written.
  virtual void CloseWhenSent() = 0;

 private:
  static std::vector<Outgoing> One(bool binary, std::string bytes) {
    std::vector<Outgoing> messages;
    messages.push_back(Outgoing{binary, std::move(bytes)});
    return messages;
  }
};

}  // namespace server
