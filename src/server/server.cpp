#include "server/server.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/message_text.h"
#include "net/link.h"
#include "net/message.h"
#include "net/token.h"
#include "net/token_hash.h"
#include "saves/save_file.h"
#include "server/rate_limit.h"
#include "server/room.h"
#include "server/web_files.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

constexpr auto kHttpTimeout = std::chrono::seconds(30);
constexpr std::uint32_t kHeaderLimit = 8192;
// How often the rooms are looked over for an idle or finished one.
constexpr auto kReapInterval = std::chrono::milliseconds(100);
// A room's file larger than this is no room's.
constexpr std::uintmax_t kRoomFileLimit = 64 * 1024;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool ReadSmallFile(const std::string& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  if (std::filesystem::file_size(path, error) > kRoomFileLimit || error) return false;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return static_cast<bool>(in);
}

// The host and port a request names in its Host header, when they make a link.
std::optional<LinkBase> LinkBaseOf(std::string_view host_header, bool tls) {
  const std::size_t colon = host_header.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string host(host_header.substr(0, colon));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  int port = 0;
  for (const char c : host_header.substr(colon + 1)) {
    if (c < '0' || c > '9' || port > 65535) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  const LinkBase base{tls, host, port};
  // A link of this origin must read back as such.
  const net::SeatLink probe{tls,  host,
                            port, std::string(net::kRoomIdDigits, '0'),
                            1,    std::string(net::kTokenDigits, '0')};
  if (!net::ParseLink(net::LinkText(probe))) return std::nullopt;
  return base;
}

std::string HostText(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

}  // namespace

// --- the server's shared part -----------------------------------------------------------------

struct Server::Impl {
  Impl(Settings s, GameRunner r, std::ostream& l)
      : settings(std::move(s)), runner(std::move(r)), log(l), acceptor(io) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // One connection counted against its address for as long as a session holds it.
  struct Slot {
    Impl& impl;
    std::string address;
    ~Slot() { impl.Release(address); }
  };
  std::shared_ptr<Slot> TakeSlot(const std::string& address) {
    const std::lock_guard lock(mutex);
    int& count = connections[address];
    if (count >= settings.limits.connections_per_address) return nullptr;
    ++count;
    return std::shared_ptr<Slot>(new Slot{*this, address});
  }
  void Release(const std::string& address) {
    const std::lock_guard lock(mutex);
    if (--connections[address] <= 0) connections.erase(address);
  }

  std::shared_ptr<Room> Find(const std::string& id) const {
    const std::lock_guard lock(mutex);
    const auto it = rooms.find(id);
    return it == rooms.end() || it->second->Finished() ? nullptr : it->second;
  }

  // A new room with `peer` as its host; "" and the room, or the reason there is none.
  std::string CreateRoom(const std::shared_ptr<Peer>& peer, const LinkBase& base,
                         std::shared_ptr<Room>& made) {
    std::shared_ptr<Room> room;
    std::string token;
    {
      const std::lock_guard lock(mutex);
      if (stopping) return "the server is stopping";
      if (static_cast<int>(rooms.size()) >= settings.limits.rooms)
        return "the server has no place for another room";
      const std::optional<std::string> id = net::NewRoomId();
      const std::optional<std::string> new_token = net::NewToken();
      if (!id || !new_token || rooms.count(*id) != 0) return "the server has no random bits";
      token = *new_token;
      RoomRecord record{*id, {SeatRecord{0, true, net::TokenHash(token), true, false}}};
      room = std::make_shared<Room>(settings, runner, base, std::move(record), std::nullopt,
                                    FileIdentity{}, log);
      // The host is in the room before anyone can find it, so it is never seen empty.
      room->AttachHost(peer, token);
      room->Start();
      rooms[*id] = room;
    }
    made = room;
    return "";
  }

  // The rooms of the state folder, each with its game as saved at its last turn start.
  void BringBackRooms() {
    if (settings.state_dir.empty()) return;
    for (const std::string& id : RoomIdsIn(settings.state_dir)) {
      std::string text, error;
      RoomRecord record;
      if (!ReadSmallFile(RoomFilePath(settings.state_dir, id), text) ||
          !ParseRoomRecord(text, record, error) || record.id != id) {
        log << "zarubatosu: the room file of " << id << " cannot be read"
            << (error.empty() ? "" : ": " + error) << ": it is left as it is\n";
        continue;
      }
      SavedGame saved;
      FileIdentity identity;
      bool missing = false;
      std::optional<SavedGame> game;
      if (ReadSavedGame(RoomGamePath(settings.state_dir, id), saved, missing, error, false,
                        &identity)) {
        game = std::move(saved);
      } else if (!missing) {
        log << "zarubatosu: the game of room " << id << " cannot be read: " << error
            << ": it is left as it is\n";
        continue;
      }
      const LinkBase base{!settings.tls_cert.empty(), settings.address, Port()};
      auto room = std::make_shared<Room>(settings, runner, base, std::move(record), std::move(game),
                                         identity, log);
      rooms[id] = room;
      room->Start();
    }
  }

  void Reap() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      reaper_wake.wait_for(lock, kReapInterval);
      if (stopping) break;
      const std::int64_t now = SteadyMs();
      std::vector<std::shared_ptr<Room>> ended;
      for (auto it = rooms.begin(); it != rooms.end();) {
        const std::optional<std::int64_t> empty = it->second->EmptySince();
        if (it->second->Finished() || (empty && now - *empty >= settings.room_idle_ms)) {
          ended.push_back(it->second);
          it = rooms.erase(it);
        } else {
          ++it;
        }
      }
      lock.unlock();
      for (const std::shared_ptr<Room>& room : ended)
        room->Stop(false);
      lock.lock();
    }
  }

  int Port() const { return bound_port; }

  Settings settings;
  GameRunner runner;
  std::ostream& log;
  std::optional<ssl::context> tls;
  int bound_port = 0;
  std::vector<std::thread> threads;
  std::thread reaper;
  std::condition_variable reaper_wake;
  mutable std::mutex mutex;
  std::map<std::string, std::shared_ptr<Room>> rooms;
  std::map<std::string, int> connections;
  bool stopping = false;
  // Last, so that they go first: the handlers the context still holds end sessions, which give
  // their slots back and use the TLS context.
  asio::io_context io;
  tcp::acceptor acceptor;
};

namespace {

// --- WebSocket sessions -----------------------------------------------------------------------

template <class Stream>
class WsSession : public Peer, public std::enable_shared_from_this<WsSession<Stream>> {
 public:
  WsSession(Server::Impl& impl, Stream&& stream, std::shared_ptr<Server::Impl::Slot> slot,
            std::optional<LinkBase> base)
      : impl_(impl),
        ws_(std::move(stream)),
        slot_(std::move(slot)),
        base_(std::move(base)),
        rate_(impl.settings.limits.messages_per_second, impl.settings.limits.message_burst),
        hello_timer_(ws_.get_executor()) {}

  void Run(http::request<http::empty_body> request) {
    websocket::stream_base::timeout timeout =
        websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = std::chrono::seconds(60);
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.read_message_max(impl_.settings.limits.message_bytes);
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

  void OnAccept(beast::error_code error) {
    if (error) return;
    hello_timer_.expires_after(std::chrono::milliseconds(impl_.settings.limits.hello_timeout_ms));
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
      if (error == websocket::error::message_too_big) Refuse("the message is too long");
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
      std::shared_ptr<Room> room = impl_.Find(hello->room);
      if (!room) return "there is no such room";
      const std::string refusal = room->Attach(this->shared_from_this(), hello->seat, hello->token);
      if (refusal.empty()) room_ = room;
      return refusal;
    }
    if (std::holds_alternative<net::CreateRoom>(message)) {
      if (room_) return "a connection says hello once";
      const LinkBase base = base_.value_or(
          LinkBase{!impl_.settings.tls_cert.empty(), impl_.settings.address, impl_.Port()});
      return impl_.CreateRoom(this->shared_from_this(), base, room_);
    }
    if (!room_) return "the first message is a hello";
    if (const auto* relink = std::get_if<net::Relink>(&message))
      return room_->Relink(this, relink->seat);
    if (const std::optional<display::InputEvent> event = net::EventOfMessage(message))
      room_->Input(this, *event);
    return "";
  }

  // Hands the bytes to the connection's strand; a connection whose queue would pass its limit
  // is closed at once, so a client that never reads costs its room nothing.
  void Enqueue(bool binary, std::string bytes) {
    if (closing_) return;
    const std::size_t size = bytes.size();
    if (pending_.fetch_add(size) + size > impl_.settings.limits.outgoing_bytes) {
      closing_ = true;
      asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).socket().close(ignored);
      });
      return;
    }
    asio::post(ws_.get_executor(), [self = this->shared_from_this(),
                                    item = Outgoing{binary, std::move(bytes)}]() mutable {
      self->queue_.push_back(std::move(item));
      if (!self->writing_) self->Write();
    });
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
    ws_.async_close(reason, [self = this->shared_from_this()](beast::error_code) {});
  }

  // The room hears that this connection is gone (once).
  void Leave() {
    hello_timer_.cancel();
    if (room_) room_->Detach(this);
    room_.reset();
  }

  Server::Impl& impl_;
  websocket::stream<Stream> ws_;
  std::shared_ptr<Server::Impl::Slot> slot_;
  std::optional<LinkBase> base_;
  RateLimit rate_;
  asio::steady_timer hello_timer_;
  beast::flat_buffer buffer_;
  std::shared_ptr<Room> room_;
  std::deque<Outgoing> queue_;
  std::atomic<std::size_t> pending_{0};
  std::atomic<bool> closing_{false};
  bool writing_ = false;
  bool close_when_sent_ = false;
  bool close_started_ = false;
  std::string refusal_;
};

// --- HTTP sessions ----------------------------------------------------------------------------

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(Server::Impl& impl, Stream&& stream, std::shared_ptr<Server::Impl::Slot> slot)
      : impl_(impl), stream_(std::move(stream)), slot_(std::move(slot)) {}

  void Run() {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code error) {
                                if (!error) self->Read();
                              });
    } else {
      Read();
    }
  }

 private:
  bool Tls() const { return std::is_same_v<Stream, TlsStream>; }

  void Read() {
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(0);
    beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                       self->OnRead(error);
                     });
  }

  void OnRead(beast::error_code error) {
    if (error) return;
    http::request<http::empty_body> request = parser_->release();
    if (websocket::is_upgrade(request)) {
      Upgrade(std::move(request));
      return;
    }
    Answer(request);
  }

  // The Origin a browser sends must be the server's own (or one --allow-origin names); a
  // client that sends none is no browser, and no page of another site can speak for it.
  bool OriginAllowed(const http::request<http::empty_body>& request) const {
    const auto origin = request.find(http::field::origin);
    if (origin == request.end()) return true;
    const std::string value(origin->value());
    const std::string own =
        std::string(Tls() ? "https://" : "http://") + std::string(request[http::field::host]);
    if (value == own) return true;
    for (const std::string& allowed : impl_.settings.allowed_origins) {
      if (value == allowed) return true;
    }
    return false;
  }

  void Upgrade(http::request<http::empty_body> request) {
    const std::string_view target(request.target().data(), request.target().size());
    if (target != "/ws") {
      Respond(request, http::status::not_found, "text/plain; charset=utf-8", "no such place\n");
      return;
    }
    if (!OriginAllowed(request)) {
      Respond(request, http::status::forbidden, "text/plain; charset=utf-8",
              "this page's origin may not connect\n");
      return;
    }
    const std::string host(request[http::field::host]);
    std::make_shared<WsSession<Stream>>(impl_, std::move(stream_), std::move(slot_),
                                        LinkBaseOf(host, Tls()))
        ->Run(std::move(request));
  }

  void Answer(const http::request<http::empty_body>& request) {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      Respond(request, http::status::method_not_allowed, "text/plain; charset=utf-8",
              "only GET is served\n");
      return;
    }
    const std::string_view target(request.target().data(), request.target().size());
    const auto header = [&request](http::field field) {
      const auto value = request[field];
      return std::string_view(value.data(), value.size());
    };
    WebAnswer answer =
        AnswerWebFile(impl_.settings.web_root, target, header(http::field::accept_encoding),
                      header(http::field::if_none_match), impl_.settings.limits.file_bytes);
    Respond(request, static_cast<http::status>(answer.status), "", std::move(answer.body),
            answer.headers);
  }

  // `headers` (a web file's) take the place of the type and the cache policy.
  void Respond(const http::request<http::empty_body>& request, http::status status,
               const std::string& type, std::string body,
               const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
    response->set(http::field::server, "zarubatosu");
    response->set(http::field::content_type, type);
    response->set(http::field::cache_control, "no-cache");
    for (const auto& [name, value] : headers)
      response->set(name, value);
    response->set("X-Content-Type-Options", "nosniff");
    response->set("Referrer-Policy", "no-referrer");
    const bool kept = status == http::status::ok || status == http::status::not_modified;
    response->keep_alive(request.keep_alive() && kept);
    const bool head = request.method() == http::verb::head;
    response->body() = std::move(body);
    response->prepare_payload();
    // A 304 has no body and stands for the one the browser has, whose length it keeps.
    if (status == http::status::not_modified) response->content_length(boost::none);
    if (head) response->body().clear();
    http::async_write(
        stream_, *response,
        [self = this->shared_from_this(), response](beast::error_code error, std::size_t) {
          if (!error && response->keep_alive()) self->Read();
          if (!error && !response->keep_alive()) self->Shutdown();
        });
  }

  void Shutdown() {
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  Server::Impl& impl_;
  Stream stream_;
  std::shared_ptr<Server::Impl::Slot> slot_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
};

void Accept(Server::Impl& impl) {
  impl.acceptor.async_accept(asio::make_strand(impl.io), [&impl](beast::error_code error,
                                                                 tcp::socket socket) {
    if (error == asio::error::operation_aborted || !impl.acceptor.is_open()) return;
    if (!error) {
      beast::error_code ignored;
      const tcp::endpoint peer = socket.remote_endpoint(ignored);
      std::shared_ptr<Server::Impl::Slot> slot =
          ignored ? nullptr : impl.TakeSlot(peer.address().to_string());
      // A board frame goes out at once, not after the peer's acknowledgement of the side line
      // sent just before it, which a client may delay by tens of milliseconds.
      socket.set_option(tcp::no_delay(true), ignored);
      if (impl.settings.limits.socket_send_buffer > 0)
        socket.set_option(
            asio::socket_base::send_buffer_size(impl.settings.limits.socket_send_buffer), ignored);
      if (!slot) {
        socket.close(ignored);
      } else if (impl.tls) {
        std::make_shared<HttpSession<TlsStream>>(
            impl, TlsStream(beast::tcp_stream(std::move(socket)), *impl.tls), std::move(slot))
            ->Run();
      } else {
        std::make_shared<HttpSession<PlainStream>>(impl, PlainStream(std::move(socket)),
                                                   std::move(slot))
            ->Run();
      }
    }
    Accept(impl);
  });
}

}  // namespace

// --- the server -------------------------------------------------------------------------------

Server::Server(Settings settings, GameRunner runner, std::ostream& log)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(runner), log)) {}

Server::~Server() {
  Stop();
}

bool Server::Start(std::string& error) {
  Impl& impl = *impl_;
  if (!impl.settings.tls_cert.empty()) {
    impl.tls.emplace(ssl::context::tls_server);
    impl.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                          ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                          ssl::context::no_tlsv1_1);
    beast::error_code fault;
    impl.tls->use_certificate_chain_file(impl.settings.tls_cert, fault);
    if (fault) {
      error = "cannot use the certificate " + MessageText(impl.settings.tls_cert) +
              " (a PEM file that can be read): " + fault.message();
      return false;
    }
    impl.tls->use_private_key_file(impl.settings.tls_key, ssl::context::pem, fault);
    if (fault) {
      error = "cannot use the private key " + MessageText(impl.settings.tls_key) +
              " (the PEM key of the certificate): " + fault.message();
      return false;
    }
  }
  beast::error_code fault;
  const asio::ip::address address = asio::ip::make_address(impl.settings.address, fault);
  if (fault) {
    error = "not an address to listen on";
    return false;
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl.settings.port));
  impl.acceptor.open(endpoint.protocol(), fault);
  if (!fault) impl.acceptor.set_option(asio::socket_base::reuse_address(true), fault);
  if (!fault) impl.acceptor.bind(endpoint, fault);
  if (!fault) impl.acceptor.listen(asio::socket_base::max_listen_connections, fault);
  if (fault) {
    error = "cannot listen on " + HostText(impl.settings.address) + ":" +
            std::to_string(impl.settings.port) + ": " + fault.message();
    return false;
  }
  impl.bound_port = impl.acceptor.local_endpoint().port();
  {
    const std::lock_guard lock(impl.mutex);
    impl.BringBackRooms();
  }
  Accept(impl);
  for (int i = 0; i < impl.settings.io_threads; ++i)
    impl.threads.emplace_back([&impl] { impl.io.run(); });
  impl.reaper = std::thread([&impl] { impl.Reap(); });
  return true;
}

int Server::Port() const {
  return impl_->Port();
}

void Server::Stop() {
  Impl& impl = *impl_;
  std::vector<std::shared_ptr<Room>> rooms;
  {
    const std::lock_guard lock(impl.mutex);
    if (impl.stopping && impl.threads.empty()) return;
    impl.stopping = true;
    for (const auto& [id, room] : impl.rooms)
      rooms.push_back(room);
    impl.rooms.clear();
  }
  impl.reaper_wake.notify_all();
  if (impl.reaper.joinable()) impl.reaper.join();
  for (const std::shared_ptr<Room>& room : rooms)
    room->Stop(true);
  asio::post(impl.io, [&impl] {
    beast::error_code ignored;
    impl.acceptor.close(ignored);
  });
  impl.io.stop();
  for (std::thread& thread : impl.threads)
    thread.join();
  impl.threads.clear();
}

std::shared_ptr<Room> Server::FindRoom(const std::string& id) const {
  return impl_->Find(id);
}

std::vector<std::string> Server::RoomIds() const {
  const std::lock_guard lock(impl_->mutex);
  std::vector<std::string> ids;
  for (const auto& [id, room] : impl_->rooms)
    ids.push_back(id);
  return ids;
}

std::string PageAddress(const Settings& settings, int port) {
  return std::string(settings.tls_cert.empty() ? "http://" : "https://") +
         HostText(settings.address) + ":" + std::to_string(port) + "/";
}

int Serve(const Settings& settings, GameRunner runner, std::ostream& out, std::ostream& err) {
  // The signals that stop the server are taken by this thread alone: every thread started
  // from here on has them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  Server server(settings, std::move(runner), err);
  std::string error;
  if (!server.Start(error)) {
    err << "zarubatosu: " << error << "\n";
    return 1;
  }
  out << "zarubatosu: serving at " << PageAddress(settings, server.Port()) << " (Ctrl+C stops it)"
      << std::endl;
  int signal = 0;
  sigwait(&stop_signals, &signal);
  server.Stop();
  return 0;
}

}  // namespace server
