/*
 * Carries a connection through a chain of asynchronous steps: resolve, connect, the TLS handshake
 * for a secure link, the WebSocket handshake, then one read after another. Each step's handler
 * starts the next one or ends the connection through Finish. What happens is queued as events,
 * which the loop takes with Next. Handlers run only inside Pump, so after Connect nothing moves
 * until the loop pumps. Each handler holds a shared pointer to its connection, which therefore
 * outlives a channel destroyed in between.
 */
#include "client/beast_connector.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <string>
#include <utility>

#include "net/message.h"

namespace client {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A server that takes longer than this to answer a connect and its handshakes is not there.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
// A board frame is far smaller; a bigger message is no message of this server's.
constexpr std::size_t kReadLimit = net::kServerMessageLimit;

// An IPv6 address goes in brackets, or its own colons could not be told from the one before the
// port: ::1 with port 8080 gives [::1]:8080.
std::string HostHeader(const net::SeatLink& link) {
  const bool v6 = link.host.find(':') != std::string::npos;
  return (v6 ? "[" + link.host + "]" : link.host) + ":" + std::to_string(link.port);
}

// One connection, shared with the handlers of its pending operations, which may finish after
// the channel that made it is gone.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  template <class... StreamArgs>
  Connection(asio::io_context& io, const net::SeatLink& link, StreamArgs&&... args)
      : resolver_(io), ws_(std::forward<StreamArgs>(args)...), link_(link) {}

  // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
  // object.
  void Start() {
    auto self = this->shared_from_this();
    resolver_.async_resolve(link_.host, std::to_string(link_.port),
                            [self](beast::error_code error, tcp::resolver::results_type found) {
                              if (error) return self->Finish("cannot find " + self->link_.host);
                              self->ConnectTo(found);
                            });
  }

  void Send(const std::string& text) {
    if (!open_ || finished_) return;
    outgoing_.push_back(text);
    // A WebSocket stream allows one write at a time. The front of the queue is the message being
    // written, so a size of 1 means that none was under way; otherwise the handler in WriteNext
    // gets to this one. Three Sends in a row start one write and leave two waiting, in order.
    if (outgoing_.size() == 1) WriteNext();
  }

  std::optional<ChannelEvent> Next() {
    if (arrived_.empty()) return std::nullopt;
    ChannelEvent event = std::move(arrived_.front());
    arrived_.pop_front();
    return event;
  }

  // Before the WebSocket is open there is no closing handshake to make, so the connection ends at
  // once. Afterwards the server is told first, within a deadline. The pending read may notice the
  // end before this handler does; whichever calls Finish first supplies the reason.
  void Close() {
    if (finished_) return;
    if (!open_) return Finish("");
    auto self = this->shared_from_this();
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    ws_.async_close(websocket::close_code::normal, [self](beast::error_code) { self->Finish(""); });
  }

  // Drops the connection at once, when its channel is gone.
  void Abandon() {
    // Set before the socket closes, so that the handlers this cancels find Finish already done and
    // queue no event that nobody will take.
    finished_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void ConnectTo(const tcp::resolver::results_type& found) {
    auto self = this->shared_from_this();
    // One deadline for the connect and the TLS handshake together; Handshake lifts it.
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    beast::get_lowest_layer(ws_).async_connect(
        found, [self](beast::error_code error, const tcp::endpoint&) {
          if (error) return self->Finish(error.message());
          self->Secure();
        });
  }

  void Secure() {
    // Decided at compile time, because the plain stream has no TLS layer and the other branch
    // would not compile for it.
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      Handshake();
    } else {
      // The name the certificate must carry, also told to the server (SNI) for a name.
      if (SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), link_.host.c_str()) != 1) {
        return Finish("cannot ask for the server's certificate");
      }
      // Must be in place before the handshake, which runs the check. Verifying the chain alone
      // would accept a valid certificate issued for another host.
      ws_.next_layer().set_verify_callback(asio::ssl::host_name_verification(link_.host));
      auto self = this->shared_from_this();
      ws_.next_layer().async_handshake(asio::ssl::stream_base::client,
                                       [self](beast::error_code error) {
                                         if (error) return self->Finish(error.message());
                                         self->Handshake();
                                       });
    }
  }

  void Handshake() {
    // From here the WebSocket layer keeps its own timeouts; the earlier deadline would otherwise
    // still apply to the open connection. The options below must be set before the handshake,
    // since compression is agreed in it.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws_.read_message_max(kReadLimit);
    // The server's frames compress well; it decides whether and how.
    websocket::permessage_deflate deflate;
    deflate.client_enable = true;
    ws_.set_option(deflate);
    auto self = this->shared_from_this();
    ws_.async_handshake(HostHeader(link_), "/ws", [self](beast::error_code error) {
      if (error) return self->Finish(error.message());
      self->open_ = true;
      self->arrived_.push_back({ChannelEvent::Kind::kOpen, {}});
      self->ReadNext();
    });
  }

  void ReadNext() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code error, std::size_t) {
      if (error) {
        // An orderly close carries the server's own words, possibly none; any other error is
        // described by its system message.
        const bool closed = error == websocket::error::closed;
        return self->Finish(closed ? std::string(self->ws_.reason().reason.c_str())
                                   : error.message());
      }
      const auto kind =
          self->ws_.got_text() ? ChannelEvent::Kind::kText : ChannelEvent::Kind::kBinary;
      self->arrived_.push_back({kind, beast::buffers_to_string(self->buffer_.data())});
      // Without this the next message would be appended to the one just delivered.
      self->buffer_.consume(self->buffer_.size());
      self->ReadNext();
    });
  }

  void WriteNext() {
    auto self = this->shared_from_this();
    ws_.text(true);
    // The buffer only refers to the string, so the message stays in the queue until it is written.
    // Adding at the back of a deque does not move the elements already there.
    ws_.async_write(asio::buffer(outgoing_.front()), [self](beast::error_code error, std::size_t) {
      if (error) return self->Finish(error.message());
      self->outgoing_.pop_front();
      if (!self->outgoing_.empty()) self->WriteNext();
    });
  }

  // The one way a connection ends by itself or by Close. Only the first call counts: when a write
  // fails and the closed socket then fails the read too, a single kClosed is queued, behind
  // whatever arrived earlier.
  void Finish(const std::string& why) {
    if (finished_) return;
    finished_ = true;
    open_ = false;
    arrived_.push_back({ChannelEvent::Kind::kClosed, why});
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  tcp::resolver resolver_;
  websocket::stream<Stream> ws_;
  net::SeatLink link_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outgoing_;
  std::deque<ChannelEvent> arrived_;
  bool open_ = false;
  bool finished_ = false;
};

// The loop's handle on a connection. It cannot be copied, because destroying one copy would drop
// the connection under the other.
template <class Stream>
class BeastChannel : public Channel {
 public:
  explicit BeastChannel(std::shared_ptr<Connection<Stream>> connection)
      : connection_(std::move(connection)) {}
  ~BeastChannel() override { connection_->Abandon(); }
  BeastChannel(const BeastChannel&) = delete;
  BeastChannel& operator=(const BeastChannel&) = delete;

  void Send(const std::string& text) override { connection_->Send(text); }
  std::optional<ChannelEvent> Next() override { return connection_->Next(); }
  void Close() override { connection_->Close(); }

 private:
  std::shared_ptr<Connection<Stream>> connection_;
};

using PlainStream = beast::tcp_stream;
using SecureStream = beast::ssl_stream<beast::tcp_stream>;

class BeastConnector : public Connector {
 public:
  explicit BeastConnector(const net::SeatLink& link)
      : link_(link), tls_(asio::ssl::context::tls_client) {
    // The system's certificate authorities, as a browser would trust them (SSL_CERT_FILE
    // names others).
    tls_.set_default_verify_paths();
    // The handshake fails unless the server's certificate leads back to one of these authorities.
    tls_.set_verify_mode(asio::ssl::verify_peer);
  }
  ~BeastConnector() override {
    // Handlers still pending hold their connections; they end here, with the loop.
    io_.stop();
  }
  BeastConnector(const BeastConnector&) = delete;
  BeastConnector& operator=(const BeastConnector&) = delete;

  std::unique_ptr<Channel> Connect() override {
    if (link_.tls) {
      // The first io_ serves the resolver; the second, with tls_, goes on to the stream's
      // constructor.
      auto connection = std::make_shared<Connection<SecureStream>>(io_, link_, io_, tls_);
      connection->Start();
      return std::make_unique<BeastChannel<SecureStream>>(std::move(connection));
    }
    auto connection = std::make_shared<Connection<PlainStream>>(io_, link_, io_);
    connection->Start();
    return std::make_unique<BeastChannel<PlainStream>>(std::move(connection));
  }

  void Pump() override {
    // A poll that runs out of work leaves the context stopped, and a stopped context runs no
    // handlers until it is restarted.
    io_.restart();
    io_.poll();
  }

  // A frame waits at most this long in the socket before the window shows it.
  int PumpIntervalMs() const override { return 15; }
  std::string Target() const override { return HostHeader(link_); }

 private:
  net::SeatLink link_;
  asio::ssl::context tls_;
  // Last, so that the handlers it still holds, and their connections, go first.
  asio::io_context io_;
};

}  // namespace

std::unique_ptr<Connector> MakeBeastConnector(const net::SeatLink& link) {
  return std::make_unique<BeastConnector>(link);
}

}  // namespace client
