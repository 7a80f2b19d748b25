/*
 * Drives WebSocket connections, plain or TLS, and single HTTP requests to a server on the loopback
 * address. For TestClient, connecting and upgrading block the caller; from then on one I/O thread
 * owns the stream, and sends and the shutdown are posted to it. That thread stores messages and
 * the closing under the client's mutex and wakes waiting tests, which read copies under the same
 * mutex. SilentClient and HttpGet have no thread and use blocking calls alone.
 */
#include "server/test_client.h"

#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr const char* kLoopback = "127.0.0.1";

template <class Socket>
int NativeHandle(Socket& socket) {
  return beast::get_lowest_layer(socket).native_handle();
}

}  // namespace

// The connection, plain or TLS, driven by one I/O thread.
struct TestClient::Connection {
  // TestClient owns the connection through this base type, so deleting it must reach the derived
  // stream.
  virtual ~Connection() = default;
  virtual void StartReading(std::function<void(bool, std::string)> on_message,
                            std::function<void(int, std::string)> on_close) = 0;
  virtual void Write(bool binary, std::string bytes) = 0;
  virtual void Shutdown() = 0;
  // Being in the base, the context is built before the derived class's stream and destroyed after
  // it, as the stream needs.
  asio::io_context io;
  std::thread runner;
};

namespace {

template <class Next>
struct WsConnection : TestClient::Connection {
  template <class... Args>
  explicit WsConnection(Args&... args) : ws(this->io, args...) {}

  // The handlers are stored and the first read is queued before the thread starts: with no work
  // pending, run() would return at once and nothing would be read.
  void StartReading(std::function<void(bool, std::string)> on_message,
                    std::function<void(int, std::string)> on_close) override {
    message = std::move(on_message);
    closed = std::move(on_close);
    Read();
    runner = std::thread([this] { io.run(); });
  }
  // Reads one message, hands it on and queues the next read. An error queues none, so `closed` is
  // called once at most.
  void Read() {
    ws.async_read(buffer, [this](beast::error_code error, std::size_t) {
      if (error) {
        closed(ws.reason().code, std::string(ws.reason().reason.data(), ws.reason().reason.size()));
        return;
      }
      message(ws.got_binary(), beast::buffers_to_string(buffer.data()));
      // async_read appends to the buffer, so without this the next message would arrive with this
      // one in front of it.
      buffer.consume(buffer.size());
      Read();
    });
  }
  void Write(bool binary, std::string bytes) override {
    // Posted because the caller is on another thread, while the stream and the queue are touched
    // only on the I/O thread once it runs.
    asio::post(io, [this, binary, bytes = std::move(bytes)]() mutable {
      queue.emplace_back(binary, std::move(bytes));
      // A size of 1 means no write is under way. With two quick sends, the first starts writing
      // and the second makes the size 2 and waits until the first one's completion starts it; the
      // stream allows one async_write at a time.
      if (queue.size() == 1) WriteFront();
    });
  }
  // The front stays queued until its write completes, since the write refers to its bytes without
  // copying them. A failed write still pops it, and the connection's end is reported by the read.
  void WriteFront() {
    ws.binary(queue.front().first);
    ws.async_write(asio::buffer(queue.front().second), [this](beast::error_code, std::size_t) {
      queue.pop_front();
      if (!queue.empty()) WriteFront();
    });
  }
  // Ends the TCP connection without a close frame. The pending read then fails, and that is what
  // calls `closed`.
  void Shutdown() override {
    asio::post(io, [this] {
      beast::error_code ignored;
      beast::get_lowest_layer(ws).shutdown(tcp::socket::shutdown_both, ignored);
    });
  }

  websocket::stream<Next> ws;
  beast::flat_buffer buffer;
  std::deque<std::pair<bool, std::string>> queue;
  std::function<void(bool, std::string)> message;
  std::function<void(int, std::string)> closed;
};

using PlainConnection = WsConnection<tcp::socket>;
using TlsConnection = WsConnection<beast::ssl_stream<tcp::socket>>;

// The upgrade, offering permessage-deflate with `deflate`; the extensions the server agreed
// to go to `extensions`.
template <class Ws>
bool Upgrade(Ws& ws, int port, const std::string& origin, const std::string& host, bool deflate,
             std::string& extensions) {
  ws.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
    if (!origin.empty()) request.set(http::field::origin, origin);
  }));
  websocket::permessage_deflate offer;
  offer.client_enable = deflate;
  ws.set_option(offer);
  beast::error_code error;
  websocket::response_type response;
  ws.handshake(response, host.empty() ? std::string(kLoopback) + ":" + std::to_string(port) : host,
               "/ws", error);
  extensions = std::string(response[http::field::sec_websocket_extensions]);
  return !error;
}

}  // namespace

bool TestClient::Connect(int port, const std::string& origin, bool tls, const std::string& host) {
  // No verify mode is set, so OpenSSL's client default applies and a test server's own certificate
  // is accepted.
  static asio::ssl::context trusting(asio::ssl::context::tls_client);
  const tcp::endpoint endpoint(asio::ip::make_address(kLoopback),
                               static_cast<unsigned short>(port));
  beast::error_code error;
  if (tls) {
    auto connection = std::make_unique<TlsConnection>(trusting);
    beast::get_lowest_layer(connection->ws).connect(endpoint, error);
    if (error) return false;
    // The TLS session must stand first, as the upgrade request travels inside it.
    connection->ws.next_layer().handshake(asio::ssl::stream_base::client, error);
    if (error || !Upgrade(connection->ws, port, origin, host, offer_deflate_, extensions_))
      return false;
    connection_ = std::move(connection);
  } else {
    auto connection = std::make_unique<PlainConnection>();
    connection->ws.next_layer().connect(endpoint, error);
    if (error || !Upgrade(connection->ws, port, origin, host, offer_deflate_, extensions_))
      return false;
    connection_ = std::move(connection);
  }
  // Both handlers run on the I/O thread. Reading starts only after the upgrade has succeeded, so a
  // failed Connect leaves no thread behind.
  connection_->StartReading(
      [this](bool binary, std::string bytes) {
        const std::lock_guard lock(mutex_);
        if (binary) {
          const std::string refusal = decoder_.Apply(
              std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), board_);
          if (!refusal.empty()) bad_frames_.push_back(refusal);
        }
        // The move comes after the decoding, which looks at the same bytes. A refused frame is
        // kept here too.
        received_.push_back({binary, std::move(bytes)});
        changed_.notify_all();
      },
      [this](int code, std::string reason) {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        close_code_ = code;
        close_reason_ = std::move(reason);
        changed_.notify_all();
      });
  return true;
}

TestClient::TestClient() = default;

// The I/O thread writes to this object's members, so it must be joined before they go.
TestClient::~TestClient() {
  Close();
}

void TestClient::Send(const std::string& text) {
  if (connection_) connection_->Write(false, text);
}

void TestClient::SendBinary(const std::string& bytes) {
  if (connection_) connection_->Write(true, bytes);
}

// Waits up to five seconds for the reading thread to note the end, then stops and joins it whether
// or not it did. What was received stays readable; later sends are dropped, and a second call does
// nothing.
void TestClient::Close() {
  if (!connection_) return;
  connection_->Shutdown();
  WaitFor([](const TestClient& client) { return client.closed_; }, std::chrono::seconds(5));
  connection_->io.stop();
  if (connection_->runner.joinable()) connection_->runner.join();
  connection_.reset();
}

// `test` is tried before any waiting and once more at the timeout, whose result is returned. It
// must not call WaitFor itself: the wait gives up only one level of the recursive lock, so the
// reading thread would stay shut out.
bool TestClient::WaitFor(const std::function<bool(const TestClient&)>& test,
                         std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return test(*this); });
}

bool TestClient::Closed() const {
  const std::lock_guard lock(mutex_);
  return closed_;
}

int TestClient::CloseCode() const {
  const std::lock_guard lock(mutex_);
  return close_code_;
}

std::string TestClient::CloseReason() const {
  const std::lock_guard lock(mutex_);
  return close_reason_;
}

display::BoardSurface TestClient::Board() const {
  const std::lock_guard lock(mutex_);
  return board_;
}

std::vector<TestClient::Received> TestClient::Everything() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> TestClient::BadFrames() const {
  const std::lock_guard lock(mutex_);
  return bad_frames_;
}

// --- a client that never reads ----------------------------------------------------------------

struct SilentClient::Connection {
  asio::io_context io;
  websocket::stream<tcp::socket> ws{io};
};

bool SilentClient::Connect(int port) {
  connection_ = std::make_unique<Connection>();
  beast::error_code error;
  tcp::socket& socket = connection_->ws.next_layer();
  socket.open(tcp::v4(), error);
  // A small receive window, set before the connection is made, so the server's queue fills
  // soon.
  socket.set_option(asio::socket_base::receive_buffer_size(2048), error);
  socket.connect(
      tcp::endpoint(asio::ip::make_address(kLoopback), static_cast<unsigned short>(port)), error);
  std::string extensions;
  if (error || !Upgrade(connection_->ws, port, "", "", false, extensions)) return false;
  connection_->ws.text(true);
  return true;
}

// Blocks until the message is written or fails, and needs an earlier Connect, which creates the
// connection.
bool SilentClient::Send(const std::string& text) {
  beast::error_code error;
  connection_->ws.write(asio::buffer(text), error);
  return !error;
}

// Defined here, where Connection is a complete type, as its unique_ptr needs in order to delete
// it.
SilentClient::SilentClient() = default;
SilentClient::~SilentClient() = default;

// --- plain HTTP -------------------------------------------------------------------------------

HttpAnswer HttpGet(int port, const std::string& target, const std::string& method) {
  asio::io_context io;
  tcp::socket socket(io);
  beast::error_code error;
  socket.connect(
      tcp::endpoint(asio::ip::make_address(kLoopback), static_cast<unsigned short>(port)), error);
  if (error) return {};
  http::request<http::empty_body> request(http::string_to_verb(method), target, 11);
  request.set(http::field::host, std::string(kLoopback) + ":" + std::to_string(port));
  http::write(socket, request, error);
  if (error) return {};
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // 256u << 20 is 268,435,456 bytes (256 MiB); a longer body makes the read fail and the answer's
  // status 0.
  parser.body_limit(256u << 20);
  // An answer to HEAD may state a length but carries no body; without the skip the read would wait
  // for one.
  if (method == "HEAD") parser.skip(true);
  http::read(socket, buffer, parser, error);
  if (error) return {};
  const auto& response = parser.get();
  return {static_cast<int>(response.result_int()), std::string(response[http::field::content_type]),
          response.body()};
}
