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
// windows (the server's and the one it asks of the client) and the memory level small, since
// every connection keeps a compressor and an inflater of its own.
constexpr int kDeflateLevel = 1;
constexpr int kDeflateWindowBits = 12;
constexpr int kDeflateMemoryLevel = 4;

websocket::permessage_deflate Deflate() {
  websocket::permessage_deflate deflate;
  deflate.server_enable = true;
  deflate.compLevel = kDeflateLevel;
  deflate.server_max_window_bits = kDeflateWindowBits;
  deflate.memLevel = kDeflateMemoryLevel;
  deflate.client_max_window_bits = kDeflateWindowBits;
  return deflate;
}

template <class Stream>
class WsSession : public Peer,
                  public StoppableSession,
                  public std::enable_shared_from_this<WsSession<Stream>> {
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
    // No limit of the WebSocket layer's, which would close a long message with 1009 before
    // the server could say why: Read stops one byte past the server's own limit.
    ws_.read_message_max(0);
    ws_.set_option(Deflate());
    beast::get_lowest_layer(ws_).expires_never();
    ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
      self->OnAccept(error);
    });
  }

  void Send(std::vector<Outgoing> messages) override { Enqueue(std::move(messages)); }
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
  // The client is told that the server goes (1001), without a refusal, so that it comes back.
  void CloseForStop() override {
    closing_ = true;  // nothing more is queued meanwhile
    asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
      self->stopping_ = true;
      self->CloseWhenSent();
    });
  }

 private:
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
    slot_->Watch(this->weak_from_this());
    hello_timer_.expires_after(
        std::chrono::milliseconds(state_.settings().limits.hello_timeout_ms));
    hello_timer_.async_wait([self = this->shared_from_this()](beast::error_code timer_error) {
      if (!timer_error && !self->room_ && !self->closing_) self->Refuse("no hello in time");
    });
    Read();
  }

  // Reads the next part of a message, never more than one byte past the limit of a message.
  void Read() {
    const std::size_t room = state_.settings().limits.message_bytes + 1 - buffer_.size();
    ws_.async_read_some(buffer_, room,
                        [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                          self->OnRead(error);
                        });
  }

  void OnRead(beast::error_code error) {
    if (error) {
      Fault("a WebSocket read failed", error);
      Leave();
      return;
    }
    if (closing_) return;
    const std::size_t limit = state_.settings().limits.message_bytes;
    if (buffer_.size() > limit) {
      Refuse("a message of more than " + std::to_string(limit) + " bytes");
      return;
    }
    if (!ws_.is_message_done()) {
      Read();
      return;
    }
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
    const bool hello = std::holds_alternative<net::Hello>(message);
    const bool create = std::holds_alternative<net::CreateRoom>(message);
    if ((hello || create) && room_) return "a connection says hello once";
    if ((hello || create) && !slot_->TakeSeat())
      return "too many seats are taken from this address";
    if (hello) return Join(std::get<net::Hello>(message));
    if (create) {
      const std::string refusal =
          state_.CreateRoom(this->shared_from_this(), slot_->Address(), state_.LinkBaseFor(base_),
                            std::get<net::CreateRoom>(message).computers, room_);
      if (!refusal.empty()) slot_->GiveBackSeat();
      return refusal;
    }
    if (!room_) return "the first message is a hello";
    if (const auto* relink = std::get_if<net::Relink>(&message))
      return room_->Relink(this, relink->seat);
    if (const std::optional<display::InputEvent> event = net::EventOfMessage(message))
      room_->Input(this, *event);
    return "";
  }

  // The seat a hello claims; the reason it is refused, or "".
  std::string Join(const net::Hello& hello) {
    std::shared_ptr<Room> room = state_.Find(hello.room);
    const std::string refusal =
        room ? room->Attach(this->shared_from_this(), hello.seat, hello.token)
             : "there is no such room";
    if (!refusal.empty()) {
      slot_->GiveBackSeat();
      return refusal;
    }
    room_ = room;
    state_.NoteJoined(hello.room);
    return "";
  }

  // Hands the messages to the connection's strand; a connection whose queue would pass its
  // limit is closed at once, so a client that never reads costs its room nothing. What a room
  // sends between two of the strand's turns goes over as one batch, with one wake-up of the
  // strand.
  void Enqueue(std::vector<Outgoing> messages) {
    if (closing_ || messages.empty()) return;
    std::size_t size = 0;
    for (const Outgoing& message : messages)
      size += message.bytes.size();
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
      for (Outgoing& message : messages)
        outbox_.push_back(std::move(message));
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
    websocket::close_reason reason{
        refusal_.empty() ? websocket::close_code::normal : websocket::close_code::policy_error,
        refusal_.substr(0, 120)};
    if (stopping_ && refusal_.empty())
      reason = websocket::close_reason(websocket::close_code::going_away, "the server is stopping");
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
  bool stopping_ = false;  // the server stops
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
