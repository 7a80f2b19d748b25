// What TCP has taken in on a connected socket, as the kernel counts it: the bytes as they
// travelled, compressed or not. Apart from the bot's client, whose Asio headers bring the C
// library's older `tcp_info`, which lacks the count.
#pragma once

#include <cstdint>

namespace bot {

// 0 when the kernel does not tell.
std::uint64_t ReceivedOnTheWire(int socket);

}  // namespace bot
