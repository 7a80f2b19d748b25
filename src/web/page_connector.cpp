/*
 * Turns the browser's WebSocket callbacks into a queue of events that the caller takes by polling.
 * Each connection asked for gets a channel with its own socket, whose callbacks append the
 * opening, the messages and the closing to the queue and interrupt the canvas wait. The flags they
 * set also gate sending: text given before the opening or after the closing is dropped.
 */
#include "web/page_connector.h"

#include <emscripten/websocket.h>

#include <cstring>
#include <deque>
#include <utility>

#include "web/canvas_backend.h"

namespace web {

namespace {

using client::ChannelEvent;

class PageChannel : public client::Channel {
 public:
  explicit PageChannel(const std::string& url) {
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    socket_ = emscripten_websocket_new(&attributes);
    if (socket_ <= 0) {
      // A socket that cannot be made is told through the same queue; socket_ stays at or below
      // zero, which keeps Close and the destructor off it.
      Arrive({ChannelEvent::Kind::kClosed, "the browser cannot open a WebSocket"});
      return;
    }
    emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
    emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
  }
  ~PageChannel() override {
    if (socket_ <= 0) return;
    // No callback may reach this channel once it is gone.
    if (!closed_) emscripten_websocket_close(socket_, 1000, nullptr);
    emscripten_websocket_delete(socket_);
  }
  // The socket's callbacks hold this object's address, so it must stay where it was built.
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  void Send(const std::string& text) override {
    if (open_ && !closed_) emscripten_websocket_send_utf8_text(socket_, text.c_str());
  }

  std::optional<ChannelEvent> Next() override {
    if (arrived_.empty()) return std::nullopt;
    ChannelEvent event = std::move(arrived_.front());
    arrived_.pop_front();
    return event;
  }

  void Close() override {
    // closed_ is left to OnClose, which queues kClosed once the browser reports the end.
    if (socket_ > 0 && !closed_) emscripten_websocket_close(socket_, 1000, nullptr);
  }

 private:
  void Arrive(ChannelEvent event) {
    arrived_.push_back(std::move(event));
    // The interrupt stays set while no wait is running, so an arrival between two waits is not
    // slept through.
    display::InterruptCanvasWait();
  }

  static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto& channel = *static_cast<PageChannel*>(self);
    channel.open_ = true;
    channel.Arrive({ChannelEvent::Kind::kOpen, {}});
    return EM_TRUE;
  }

  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* message, void* self) {
    // A text message comes with its terminating zero, which is not part of it.
    std::size_t bytes = message->numBytes;
    // The text "hello" comes as 6 bytes and keeps 5; a binary message keeps its full count.
    if (message->isText && bytes > 0) --bytes;
    static_cast<PageChannel*>(self)->Arrive(
        {message->isText ? ChannelEvent::Kind::kText : ChannelEvent::Kind::kBinary,
         std::string(reinterpret_cast<const char*>(message->data), bytes)});
    return EM_TRUE;
  }

  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* close, void* self) {
    auto& channel = *static_cast<PageChannel*>(self);
    if (channel.closed_) return EM_TRUE;
    channel.closed_ = true;
    channel.open_ = false;
    // The bound stops the search at the array's end should no zero come before it.
    const std::size_t length = strnlen(close->reason, sizeof close->reason);
    channel.Arrive({ChannelEvent::Kind::kClosed, std::string(close->reason, length)});
    return EM_TRUE;
  }

  EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
  bool open_ = false;
  bool closed_ = false;
  std::deque<ChannelEvent> arrived_;
};

class PageConnector : public client::Connector {
 public:
  explicit PageConnector(std::string url) : url_(std::move(url)) {}
  // Returns before the connection is open; success or failure comes later from the channel's Next.
  std::unique_ptr<client::Channel> Connect() override {
    return std::make_unique<PageChannel>(url_);
  }
  // Whatever arrives wakes the wait; this only bounds it.
  int PumpIntervalMs() const override { return 1000; }
  // The host and port of ws(s)://HOST:PORT/ws.
  std::string Target() const override {
    const std::size_t start = url_.find("//");
    const std::string rest = start == std::string::npos ? url_ : url_.substr(start + 2);
    return rest.substr(0, rest.find('/'));
  }

 private:
  std::string url_;
};

}  // namespace

std::unique_ptr<client::Connector> MakePageConnector(std::string url) {
  return std::make_unique<PageConnector>(std::move(url));
}

}  // namespace web
