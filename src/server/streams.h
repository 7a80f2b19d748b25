// The two streams a session runs on, plain TCP and TLS over it (--tls-cert), and the errors
// that end a session in the ordinary way, which are not logged.
#pragma once

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/error.hpp>

namespace server {

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// The client closed, went away or fell silent, or the server itself cancelled the operation.
inline bool OrdinaryEnd(const boost::beast::error_code& error) {
  namespace asio = boost::asio;
  return error == asio::error::eof || error == asio::error::operation_aborted ||
         error == asio::error::connection_reset || error == asio::error::broken_pipe ||
         error == asio::error::connection_aborted || error == asio::error::not_connected ||
         error == boost::beast::error::timeout ||
         error == boost::beast::http::error::end_of_stream ||
         error == boost::beast::websocket::error::closed ||
         error == asio::ssl::error::stream_truncated;
}

}  // namespace server
