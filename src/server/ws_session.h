// A WebSocket session at /ws: one client's connection to its room, the Peer the room hands
// messages to. Everything it does runs on its connection's strand; what a room sends from its
// own thread is posted there.
#pragma once

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <memory>
#include <optional>

#include "server/room.h"
#include "server/server_state.h"
#include "server/streams.h"

namespace server {

// Accepts the upgrade `request` on `stream` and serves the session until it closes. `base`
// is the origin the request's Host header names, for the links of a room it makes.
template <class Stream>
void ServeWebSocket(ServerState& state, Stream&& stream, std::shared_ptr<ConnectionSlot> slot,
                    std::optional<LinkBase> base,
                    boost::beast::http::request<boost::beast::http::empty_body> request);

extern template void ServeWebSocket<PlainStream>(
    ServerState&, PlainStream&&, std::shared_ptr<ConnectionSlot>, std::optional<LinkBase>,
    boost::beast::http::request<boost::beast::http::empty_body>);
extern template void ServeWebSocket<TlsStream>(
    ServerState&, TlsStream&&, std::shared_ptr<ConnectionSlot>, std::optional<LinkBase>,
    boost::beast::http::request<boost::beast::http::empty_body>);

}  // namespace server
