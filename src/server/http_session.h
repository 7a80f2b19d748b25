// An HTTP session: the browser build's files, and the upgrade of a request for /ws to a
// WebSocket session (ws_session.h). Plain, or TLS when the server has a certificate.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

#include "server/server_state.h"

namespace server {

// Serves the connection `socket` until it closes; over TLS when `tls` is not null.
void ServeHttp(ServerState& state, boost::asio::ip::tcp::socket socket,
               boost::asio::ssl::context* tls, std::shared_ptr<ConnectionSlot> slot);

}  // namespace server
