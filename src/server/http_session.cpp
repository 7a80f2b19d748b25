/*
 * Carries one accepted connection through its HTTP requests, over a plain or a TLS stream. Control
 * goes round a loop of callbacks: Read, OnRead, then Answer and Respond, and back to Read while
 * the connection is kept, or to Shutdown. An upgrade for /ws leaves the loop, as the stream and
 * its slot move to the WebSocket session. Each pending operation holds a shared pointer to the
 * session, so a path that starts no further operation ends it.
 */
#include "server/http_session.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/link.h"
#include "net/token.h"
#include "server/streams.h"
#include "server/web_files.h"
#include "server/ws_session.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// Set before the handshake and again at each Read. Respond does not renew it, so waiting for a
// request, reading it and writing its answer share one span of 30 seconds.
constexpr auto kHttpTimeout = std::chrono::seconds(30);
constexpr std::uint32_t kHeaderLimit = 8192;

// The host and port a request names in its Host header, when they make a link.
std::optional<LinkBase> LinkBaseOf(std::string_view host_header, bool tls) {
  // The last colon counts, since an IPv6 address has colons of its own: "[::1]:8080" gives host
  // "::1" and port 8080. A header without a port gives no link; "[::1]" alone splits inside the
  // brackets and fails at the "]" among the digits.
  const std::size_t colon = host_header.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string host(host_header.substr(0, colon));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  int port = 0;
  for (const char c : host_header.substr(colon + 1)) {
    // Testing before the multiplication keeps `port` at 655359 or less, so a long row of digits
    // cannot overflow it. A value such as 70000 still leaves the loop and is left to the probe
    // below.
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

// Must be owned by a shared_ptr before Run, because the handlers call shared_from_this. Only one
// operation is under way at a time, so the members need no lock.
template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(ServerState& state, Stream&& stream, std::shared_ptr<ConnectionSlot> slot)
      : state_(state), stream_(std::move(stream)), slot_(std::move(slot)) {}

  void Run() {
    // Decided at compile time: the handshake call is compiled only for the stream type that has
    // one.
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code error) {
                                if (!error) {
                                  self->Read();
                                } else {
                                  self->Fault("a TLS handshake failed", error);
                                }
                              });
    } else {
      Read();
    }
  }

 private:
  bool Tls() const { return std::is_same_v<Stream, TlsStream>; }

  // Logs `error`, if any, unless it is a session's ordinary end.
  void Fault(const char* what, const beast::error_code& error) {
    if (error && !OrdinaryEnd(error))
      state_.faults().Fault(what, slot_ ? slot_->Address() : "", error.message());
  }

  void Read() {
    // A parser serves a single message, so each request gets a new one. `buffer_` stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    // A request that brings a body fails to parse, so its bytes are never taken for the request
    // after it.
    parser_->body_limit(0);
    beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                       self->OnRead(error);
                     });
  }

  void OnRead(beast::error_code error) {
    if (error) {
      // No answer is sent here; returning without a new operation lets go of the session and with
      // it the connection.
      Fault("an HTTP request could not be read", error);
      return;
    }
    // This empties the parser, which is not used again until Read puts a new one in its place.
    http::request<http::empty_body> request = parser_->release();
    if (websocket::is_upgrade(request)) {
      Upgrade(std::move(request));
      return;
    }
    Answer(request);
  }

  // The Origin a browser sends must be one of the server's own (or an --allow-origin); a client
  // that sends none is no browser, and no page of another site can speak for it.
  bool OriginAllowed(const http::request<http::empty_body>& request) const {
    const auto origin = request.find(http::field::origin);
    return origin == request.end() || state_.OriginAllowed(std::string(origin->value()));
  }

  void Upgrade(http::request<http::empty_body> request) {
    const std::string_view target(request.target().data(), request.target().size());
    // The match is exact: "/ws?x" is not found either. The place is checked before the origin, and
    // both refusals close the connection after the answer.
    if (target != "/ws") {
      Respond(request, http::status::not_found, "text/plain; charset=utf-8", "no such place\n");
      return;
    }
    if (!OriginAllowed(request)) {
      Respond(request, http::status::forbidden, "text/plain; charset=utf-8",
              "this page's origin may not connect\n");
      return;
    }
    // Copied out first, because the call below moves the request away and the order in which
    // arguments are evaluated is not fixed.
    const std::string host(request[http::field::host]);
    ServeWebSocket(state_, std::move(stream_), std::move(slot_), LinkBaseOf(host, Tls()),
                   std::move(request));
  }

  void Answer(const http::request<http::empty_body>& request) {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      Respond(request, http::status::method_not_allowed, "text/plain; charset=utf-8",
              "only GET is served\n");
      return;
    }
    const std::string_view target(request.target().data(), request.target().size());
    // A field the request lacks comes out as an empty view. The views point into `request`, which
    // outlives the call that uses them.
    const auto header = [&request](http::field field) {
      const auto value = request[field];
      return std::string_view(value.data(), value.size());
    };
    WebAnswer answer =
        AnswerWebFile(state_.settings().web_root, target, header(http::field::accept_encoding),
                      header(http::field::if_none_match), state_.settings().limits.file_bytes);
    Respond(request, static_cast<http::status>(answer.status), "", std::move(answer.body),
            answer.headers);
  }

  // `headers` (a web file's) take the place of the type and the cache policy.
  void Respond(const http::request<http::empty_body>& request, http::status status,
               const std::string& type, std::string body,
               const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    // The write keeps only a reference to the response, so the handler shares its ownership until
    // the last byte is out.
    auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
    response->set(http::field::server, "zarubatosu");
    response->set(http::field::content_type, type);
    response->set(http::field::cache_control, "no-cache");
    // `set` replaces a field of the same name, so this loop must follow the defaults above; the
    // two fields after it hold whatever a file's headers say.
    for (const auto& [name, value] : headers)
      response->set(name, value);
    response->set("X-Content-Type-Options", "nosniff");
    response->set("Referrer-Policy", "no-referrer");
    // Any other status ends the connection, even when the client asked to keep it.
    const bool kept = status == http::status::ok || status == http::status::not_modified;
    response->keep_alive(request.keep_alive() && kept);
    const bool head = request.method() == http::verb::head;
    response->body() = std::move(body);
    response->prepare_payload();
    // A 304 has no body and stands for the one the browser has, whose length it keeps.
    if (status == http::status::not_modified) response->content_length(boost::none);
    // Cleared only after prepare_payload has counted it: a HEAD for a file of 1200 bytes reports a
    // length of 1200 and sends none of them.
    if (head) response->body().clear();
    http::async_write(
        stream_, *response,
        [self = this->shared_from_this(), response](beast::error_code error, std::size_t) {
          if (error) self->Fault("an HTTP response could not be written", error);
          // The next request is read only once this answer is written, so answers leave in the
          // order of their requests.
          if (!error && response->keep_alive()) self->Read();
          if (!error && !response->keep_alive()) self->Shutdown();
        });
  }

  void Shutdown() {
    beast::error_code ignored;
    // Closes the sending side only; the socket itself closes when the handler lets go of the
    // session.
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  ServerState& state_;
  Stream stream_;
  // Held as long as the session serves the connection, or passed on with the stream at an upgrade.
  std::shared_ptr<ConnectionSlot> slot_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
};

}  // namespace

void ServeHttp(ServerState& state, tcp::socket socket, ssl::context* tls,
               std::shared_ptr<ConnectionSlot> slot) {
  if (tls != nullptr) {
    // The pointer made here is a temporary; after Run the session lives by the operation Run has
    // started.
    std::make_shared<HttpSession<TlsStream>>(
        state, TlsStream(beast::tcp_stream(std::move(socket)), *tls), std::move(slot))
        ->Run();
  } else {
    std::make_shared<HttpSession<PlainStream>>(state, PlainStream(std::move(socket)),
                                               std::move(slot))
        ->Run();
  }
}

}  // namespace server
