// The listener: accepts connections on the server's address and port, counts each against its
// address (ServerState::TakeSlot) and hands it to an HTTP session.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <string>

#include "server/server_state.h"

namespace server {

class Listener {
 public:
  // `tls` null: plain HTTP.
  Listener(ServerState& state, boost::asio::io_context& io, boost::asio::ssl::context* tls);
  // Binds and listens on the settings' address; false with a one-line `error`.
  bool Open(std::string& error);
  // The port listened on.
  int Port() const;
  // Accepts connections on the I/O threads until Close.
  void Accept();
  void Close();

 private:
  void OnAccept(boost::asio::ip::tcp::socket socket);

  ServerState& state_;
  boost::asio::io_context& io_;
  boost::asio::ssl::context* tls_;
  boost::asio::ip::tcp::acceptor acceptor_;
};

// An address as it stands before a port: IPv6 in brackets.
std::string HostText(const std::string& address);

}  // namespace server
