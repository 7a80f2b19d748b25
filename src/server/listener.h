// The listener: accepts connections on the server's address and port, counts each in the
// server's total (ServerState::TakeSlot) and hands it to an HTTP session. When the process runs
// out of file descriptors it waits a while before it accepts again, instead of spinning.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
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
  // After a failed accept: at once when only that client went, a while later otherwise.
  void AcceptAfter(const boost::system::error_code& error);

  ServerState& state_;
  boost::asio::io_context& io_;
  boost::asio::ssl::context* tls_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
};

// An address as it stands before a port: IPv6 in brackets.
std::string HostText(const std::string& address);

}  // namespace server
