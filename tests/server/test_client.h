// A client of the server for the tests, over loopback: a WebSocket connection whose messages
// are read on a thread of their own, every one kept (text as read, boards applied to a board of
// the client's own with the protocol's decoder), and waits for what a test expects, each
// bounded in time. Whatever a test reads of it is read under its lock, which a wait's test
// already holds (hence a recursive one): the reading thread keeps adding to it meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "display/board_surface.h"
#include "net/board_codec.h"
#include "net/message.h"

// How long a test waits for what it expects before it fails. A passing test never waits so
// long: the bound only ends a test that would hang. The sanitizer build on a loaded machine
// runs many times slower than the plain one, so it is given longer.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARUBATOSU_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZARUBATOSU_ADDRESS_SANITIZER)
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(120);
#else
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(20);
#endif

class TestClient {
 public:
  struct Received {
    bool binary = false;
    std::string bytes;
  };

  // Connects to ws://127.0.0.1:port/ws (wss:// with `tls`, trusting any certificate) with the
  // Origin header `origin` ("" none) and the Host header `host` ("" 127.0.0.1:port); false
  // when the upgrade failed (a refused origin).
  bool Connect(int port, const std::string& origin = "", bool tls = false,
               const std::string& host = "");
  // The next Connect offers permessage-deflate, as a browser does.
  void OfferDeflate() { offer_deflate_ = true; }
  // The extensions the server agreed to at the last Connect ("" none).
  const std::string& Extensions() const { return extensions_; }
  TestClient();
  ~TestClient();

  void Send(const std::string& text);
  void SendBinary(const std::string& bytes);
  void Send(const net::ClientMessage& message) { Send(net::ClientMessageText(message)); }
  void Close();

  // Waits until `test` holds for what has been received (the lock is held while it looks);
  // false after `timeout`.
  bool WaitFor(const std::function<bool(const TestClient&)>& test,
               std::chrono::milliseconds timeout = kPatience);
  // The server's text messages of one kind, parsed, in order.
  template <class T>
  std::vector<T> Messages() const {
    const std::lock_guard lock(mutex_);
    std::vector<T> found;
    for (const Received& received : received_) {
      if (received.binary) continue;
      const net::Parsed<net::ServerMessage> parsed = net::ParseServerMessage(received.bytes);
      if (parsed && std::holds_alternative<T>(*parsed)) found.push_back(std::get<T>(*parsed));
    }
    return found;
  }
  template <class T>
  std::optional<T> Last() const {
    const std::vector<T> all = Messages<T>();
    return all.empty() ? std::nullopt : std::optional<T>(all.back());
  }
  // Whether the connection has been closed (by either side).
  bool Closed() const;
  // The code and reason of the server's close frame, once closed (0: the connection ended
  // without one, which a browser reports as 1006).
  int CloseCode() const;
  std::string CloseReason() const;
  // Copies, as the reading thread goes on changing them.
  display::BoardSurface Board() const;
  std::vector<Received> Everything() const;
  // The board frames the decoder refused, with their reasons.
  std::vector<std::string> BadFrames() const;

  struct Connection;

 private:
  std::unique_ptr<Connection> connection_;
  bool offer_deflate_ = false;
  std::string extensions_;
  std::thread reader_;
  mutable std::recursive_mutex mutex_;
  std::condition_variable_any changed_;
  std::vector<Received> received_;
  display::BoardSurface board_;
  net::BoardDecoder decoder_;
  std::vector<std::string> bad_frames_;
  bool closed_ = false;
  int close_code_ = 0;
  std::string close_reason_;
};

// A WebSocket connection that sends but never reads, with a small receive buffer.
class SilentClient {
 public:
  bool Connect(int port);
  bool Send(const std::string& text);
  SilentClient();
  ~SilentClient();
  struct Connection;

 private:
  std::unique_ptr<Connection> connection_;
};

// One HTTP request over loopback: the status and body of the answer (status 0 when it failed).
struct HttpAnswer {
  int status = 0;
  std::string content_type;
  std::string body;
};
HttpAnswer HttpGet(int port, const std::string& target, const std::string& method = "GET");
