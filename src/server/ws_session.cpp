#include "server/ws_session.h"

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <string>
#include <utility>
#include <variant>

#include "common/mutex.h"
#include "net/message.h"
#include "server/clock.h"
#include "server/peer.h"
#include "server/rate_limit.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// permessage-deflate as the server offers it to a client that asks (a browser, the window's
// client): the level weighed against the processor time a game costs (docs/protocol.md); the
// window and the memory level small, since every connection keeps a compressor of its own.
constexpr int kDeflateLevel = 1;
constexpr int kDeflateWindowBits = 12;
constexpr int kDeflateMemoryLevel = 4;

websocket::permessage_deflate Deflate() {
  websocket::permessage_deflate deflate;
  deflate.server_enable = true;
  deflate.compLevel = kDeflateLevel;
  deflate.server_max_window_bits = kDeflateWindowBits;
  deflate.memLevel = kDeflateMemoryLevel;
  return deflate;
}

template <class Stream>
class WsSession : public Peer, public std::enable_shared_from_this<WsSession<Stream>> {
 public:
  WsSession(ServerState& state, Stream&& stream, std::shared_ptr<ConnectionSlot> slot,
            std::optional<LinkBase> base)
      : state_(state),
        ws_(std::move(stream)),
        slot_(std::move(slot)),
        base_(std::move(base)),
        rate_(state.settings().limits.messages_per_second, state.settings().limits.message_burst),
        hello_timer_(ws_.get_executor()) {}

  void Run(http::request<http::empty_body> request) {
    websocket::stream_base::timeout timeout =
        websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = std::chrono::seconds(60);
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(state_.settings().limits.message_bytes);
    ws_.set_option(Deflate());
    beast::get_lowest_layer(ws_).expires_never();
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
      self->OnAccept(error);
    });
  }

  void SendText(std::string text) override { Enqueue(false, std::move(text)); }
  void SendBinary(std::vector<std::uint8_t> frame) override {
    Enqueue(true, std::string(frame.begin(), frame.end()));
  }
  void Refuse(const std::string& reason) override {
    SendText(net::ServerMessageText(net::Refused{reason}));
    // A room refuses from its own thread: the reason is kept on the connection's strand,
    // where Close reads it, and before the close that follows.
    asio::post(ws_.get_executor(),
               [self = this->shared_from_this(), reason] { self->refusal_ = reason; });
    CloseWhenSent();
  }
  void CloseWhenSent() override {
    asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
      self->close_when_sent_ = true;
      if (!self->writing_) self->Close();
    });
  }

 private:
  struct Outgoing {
    bool binary;
    std::string bytes;
  };

  // Logs `error`, if any, unless it is a session's ordinary end.
  void Fault(const char* what, const beast::error_code& error) {
    if (error && !OrdinaryEnd(error))
      state_.faults().Fault(what, slot_->Address(), error.message());
  }

  void OnAccept(beast::error_code error) {
    if (error) {
      Fault("a WebSocket upgrade failed", error);
      return;
    }
    hello_timer_.expires_after(
        std::chrono::milliseconds(state_.settings().limits.hello_timeout_ms));
    hello_timer_.async_wait([self = this->shared_from_this()](beast::error_code timer_error) {
      if (!timer_error && !self->room_ && !self->closing_) self->Refuse("no hello in time");
    });
    Read();
  }

  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](
                                beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    if (error) {
      if (error == websocket::error::message_too_big) {
        Refuse("the message is too long");
      } else {
        Fault("a WebSocket read failed", error);
      }
      Leave();
      return;
    }
    if (closing_) return;
    if (!ws_.got_text()) {
      Refuse("a client sends text messages only");
      return;
    }
    if (!rate_.Take(SteadyMs())) {
      Refuse("too many messages");
      return;
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    const net::Parsed<net::ClientMessage> parsed = net::ParseClientMessage(text);
    if (!parsed) {
      Refuse(parsed.refusal);
      return;
    }
    const std::string refusal = Handle(*parsed);
    if (!refusal.empty()) {
      Refuse(refusal);
      return;
    }
    Read();
  }

  // What a message asks for; the reason it is refused, or "".
  std::string Handle(const net::ClientMessage& message) {
    if (const auto* hello = std::get_if<net::Hello>(&message)) {
      if (room_) return "a connection says hello once";
      std::shared_ptr<Room> room = state_.Find(hello->room);
      if (!room) return "there is no such room";
      const std::string refusal = room->Attach(this->shared_from_this(), hello->seat, hello->token);
      if (refusal.empty()) room_ = room;
      return refusal;
    }
    if (const auto* create = std::get_if<net::CreateRoom>(&message)) {
      if (room_) return "a connection says hello once";
      return state_.CreateRoom(this->shared_from_this(), state_.LinkBaseFor(base_),
                               create->computers, room_);
    }
    if (!room_) return "the first message is a hello";
    if (const auto* relink = std::get_if<net::Relink>(&message))
      return room_->Relink(this, relink->seat);
    if (const std::optional<display::InputEvent> event = net::EventOfMessage(message))
      room_->Input(this, *event);
    return "";
  }

  // Hands the bytes to the connection's strand; a connection whose queue would pass its limit
  // is closed at once, so a client that never reads costs its room nothing. What a room sends
  // between two of the strand's turns goes over as one batch, with one wake-up of the strand.
  void Enqueue(bool binary, std::string bytes) {
    if (closing_) return;
    const std::size_t size = bytes.size();
    if (pending_.fetch_add(size) + size > state_.settings().limits.outgoing_bytes) {
      closing_ = true;
      asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).socket().close(ignored);
      });
      return;
    }
    bool first = false;
    {
      const MutexLock lock(outbox_mutex_);
      first = outbox_.empty();
      outbox_.push_back(Outgoing{binary, std::move(bytes)});
    }
    if (first)
      asio::post(ws_.get_executor(), [self = this->shared_from_this()] { self->TakeOutbox(); });
  }

  // On the strand: the batch handed over since the last one joins the queue being written.
  void TakeOutbox() {
    std::deque<Outgoing> batch;
    {
      const MutexLock lock(outbox_mutex_);
      batch.swap(outbox_);
    }
    for (Outgoing& item : batch)
      queue_.push_back(std::move(item));
    if (!writing_ && !queue_.empty()) Write();
  }

  void Write() {
    writing_ = true;
    ws_.binary(queue_.front().binary);
    ws_.async_write(asio::buffer(queue_.front().bytes),
                    [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                      self->OnWrite(error);
                    });
  }

  void OnWrite(beast::error_code error) {
    pending_ -= queue_.front().bytes.size();
    queue_.pop_front();
    writing_ = false;
    if (error) {
      Fault("a WebSocket write failed", error);
      Leave();
      return;
    }
    if (!queue_.empty()) {
      Write();
    } else if (close_when_sent_) {
      Close();
    }
  }

  void Close() {
    if (close_started_) return;
    close_started_ = true;
    closing_ = true;
    Leave();
    const websocket::close_reason reason{
        refusal_.empty() ? websocket::close_code::normal : websocket::close_code::policy_error,
        refusal_.substr(0, 120)};
    ws_.async_close(reason, [self = this->shared_from_this()](beast::error_code error) {
      self->Fault("a WebSocket close failed", error);
    });
  }

  // The room hears that this connection is gone (once).
  void Leave() {
    hello_timer_.cancel();
    if (room_) room_->Detach(this);
    room_.reset();
  }

  ServerState& state_;
  websocket::stream<Stream> ws_;
  std::shared_ptr<ConnectionSlot> slot_;
  std::optional<LinkBase> base_;
  RateLimit rate_;
  asio::steady_timer hello_timer_;
  beast::flat_buffer buffer_;
  std::shared_ptr<Room> room_;
  std::deque<Outgoing> queue_;
  // What the room's thread has handed over since the strand last took it.
  Mutex outbox_mutex_;
  std::deque<Outgoing> outbox_ GUARDED_BY(outbox_mutex_);
  std::atomic<std::size_t> pending_{0};
  std::atomic<bool> closing_{false};
  bool writing_ = false;
  bool close_when_sent_ = false;
  bool close_started_ = false;
  std::string refusal_;
};

}  // namespace

template <class Stream>
void ServeWebSocket(ServerState& state, Stream&& stream, std::shared_ptr<ConnectionSlot> slot,
                    std::optional<LinkBase> base, http::request<http::empty_body> request) {
  std::make_shared<WsSession<Stream>>(state, std::move(stream), std::move(slot), std::move(base))
      ->Run(std::move(request));
}

template void ServeWebSocket<PlainStream>(ServerState&, PlainStream&&,
                                          std::shared_ptr<ConnectionSlot>, std::optional<LinkBase>,
                                          http::request<http::empty_body>);
template void ServeWebSocket<TlsStream>(ServerState&, TlsStream&&, std::shared_ptr<ConnectionSlot>,
                                        std::optional<LinkBase>, http::request<http::empty_body>);

}  // namespace server
