/*
 * Opens the listening socket and keeps one accept pending at a time, each outcome leading to the
 * next accept until the socket is closed. Open must succeed before Port or Accept is called. An
 * accepted connection takes a slot and goes on to ServeHttp, or is closed if it gets none. The
 * handlers hold a bare `this`, so the listener must outlive them.
 */
#include "server/listener.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/error.hpp>
#include <chrono>
#include <memory>
#include <utility>

#include "server/http_session.h"

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

std::string HostText(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

namespace {

// How long the listener waits before it accepts again after running out of descriptors (or
// any fault of its own): connections that end meanwhile give theirs back.
constexpr auto kAcceptBackoff = std::chrono::milliseconds(100);

}  // namespace

Listener::Listener(ServerState& state, asio::io_context& io, asio::ssl::context* tls)
    : state_(state), io_(io), tls_(tls), acceptor_(io), retry_(acceptor_.get_executor()) {}

bool Listener::Open(std::string& error) {
  const Settings& settings = state_.settings();
  boost::beast::error_code fault;
  // Takes a numeric address only; a host name is not looked up and fails here.
  const asio::ip::address address = asio::ip::make_address(settings.address, fault);
  if (fault) {
    error = "not an address to listen on";
    return false;
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
  acceptor_.open(endpoint.protocol(), fault);
  // Each step runs only if those before it succeeded, so `fault` keeps the first failure for the
  // message. The option must be set before the bind to have an effect on it.
  if (!fault) acceptor_.set_option(asio::socket_base::reuse_address(true), fault);
  if (!fault) acceptor_.bind(endpoint, fault);
  if (!fault) acceptor_.listen(asio::socket_base::max_listen_connections, fault);
  if (fault) {
    error = "cannot listen on " + HostText(settings.address) + ":" + std::to_string(settings.port) +
            ": " + fault.message();
    return false;
  }
  return true;
}

int Listener::Port() const {
  // Asks the socket, not the settings: with port 0 the system picks a free one, and this tells
  // which.
  return acceptor_.local_endpoint().port();
}

void Listener::Accept() {
  // Every connection gets a strand of its own, so its handlers never run at the same time, however
  // many threads run `io_`.
  acceptor_.async_accept(asio::make_strand(io_),
                         [this](boost::beast::error_code error, tcp::socket socket) {
                           // An accept may have completed just before Close, without an error; the
                           // second test stops the loop then too.
                           if (error == asio::error::operation_aborted || !acceptor_.is_open())
                             return;
                           if (error) {
                             AcceptAfter(error);
                             return;
                           }
                           OnAccept(std::move(socket));
                           Accept();
                         });
}

void Listener::AcceptAfter(const boost::system::error_code& error) {
  // The client left before it was accepted. Nothing has run short, so there is no need to wait or
  // to log it.
  if (error == asio::error::connection_aborted) {
    Accept();
    return;
  }
  state_.faults().Fault("a connection could not be accepted", "", error.message());
  retry_.expires_after(kAcceptBackoff);
  retry_.async_wait([this](const boost::system::error_code& timer_error) {
    // A cancelled wait reports an error, but one that had already expired does not, hence the look
    // at the acceptor.
    if (!timer_error && acceptor_.is_open()) Accept();
  });
}

void Listener::OnAccept(tcp::socket socket) {
  const Limits& limits = state_.settings().limits;
  boost::beast::error_code ignored;
  // This fails when the client has already gone; no slot is taken then, and the socket is closed
  // below.
  const tcp::endpoint peer = socket.remote_endpoint(ignored);
  std::shared_ptr<ConnectionSlot> slot =
      ignored ? nullptr : state_.TakeSlot(peer.address().to_string());
  // A board frame goes out at once, not after the peer's acknowledgement of the side line
  // sent just before it, which a client may delay by tens of milliseconds.
  socket.set_option(tcp::no_delay(true), ignored);
  // At 0 the system's own buffer size stays.
  if (limits.socket_send_buffer > 0)
    socket.set_option(asio::socket_base::send_buffer_size(limits.socket_send_buffer), ignored);
  if (!slot) {
    socket.close(ignored);
    return;
  }
  ServeHttp(state_, std::move(socket), tls_, std::move(slot));
}

void Listener::Close() {
  // Returns at once; the closing is done on a thread that runs `io_`. It ends both the pending
  // accept and a back-off wait, so neither starts another accept.
  asio::post(io_, [this] {
    boost::beast::error_code ignored;
    retry_.cancel();
    acceptor_.close(ignored);
  });
}

}  // namespace server
