/*
 * Queries the socket's TCP_INFO and passes on a single counter, with 0 for a failed call.
 */
#include "bot/wire_bytes.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace bot {

std::uint64_t ReceivedOnTheWire(int socket) {
  // Zeroed because a kernel with a shorter tcp_info fills only its own part, which leaves the
  // count at 0.
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
  return info.tcpi_bytes_received;
}

}  // namespace bot
