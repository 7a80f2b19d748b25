// Connections to the server over Beast's WebSocket client on Asio, through TLS for an https
// link; the desktop's side of the loop. Asio runs on the loop's own thread, at every Pump,
// so nothing here is shared between threads.
#pragma once

#include <memory>

#include "client/channel.h"
#include "net/link.h"

namespace client {

// Connects to the server of `link` (its host and port, /ws).
std::unique_ptr<Connector> MakeBeastConnector(const net::SeatLink& link);

}  // namespace client
