// One client's connection as a room sees it: messages handed over without waiting (each
// connection writes on its own I/O strand), and a refusal that closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

class Peer {
 public:
  virtual ~Peer() = default;
  // Queue a message; never blocks. A connection whose queue would pass its limit is closed.
  virtual void SendText(std::string text) = 0;
  virtual void SendBinary(std::vector<std::uint8_t> frame) = 0;
  // Sends {"type":"refused"} with `reason`, then closes the connection.
  virtual void Refuse(const std::string& reason) = 0;
  // Closes the connection once what is queued has been written.
  virtual void CloseWhenSent() = 0;
};

}  // namespace server
