// The reference for the network benchmark: a bare WebSocket echo through Beast on loopback.
// A server on a free port of 127.0.0.1 answers every text message with a binary message of
// ANSWER bytes (as the game's server answers a click with a board frame); CONNECTIONS clients
// each send ROUND_TRIPS messages of SEND bytes, one after the other, and time each answer.
// Prints "name value" lines: the round trip's median and 99th percentile in milliseconds.
// Usage: ws_echo [--send BYTES] [--answer BYTES] [--round-trips N] [--connections N]
#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

struct Echo {
  int send = 33;
  int answer = 100;
  int round_trips = 2000;
  int connections = 1;
};

bool Number(std::string_view text, int low, int high, int& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// One connection of the server: every message read is answered with `answer`.
class EchoSession : public std::enable_shared_from_this<EchoSession> {
 public:
  EchoSession(tcp::socket socket, std::shared_ptr<const std::string> answer)
      : ws_(std::move(socket)), answer_(std::move(answer)) {}
  void Start() {
    ws_.async_accept([self = shared_from_this()](beast::error_code error) {
      if (!error) self->Read();
    });
  }

 private:
  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      self->buffer_.consume(self->buffer_.size());
      self->ws_.binary(true);
      self->ws_.async_write(asio::buffer(*self->answer_),
                            [self](beast::error_code written, std::size_t) {
                              if (!written) self->Read();
                            });
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  std::shared_ptr<const std::string> answer_;
  beast::flat_buffer buffer_;
};

void Accept(tcp::acceptor& acceptor, asio::io_context& io,
            const std::shared_ptr<const std::string>& answer) {
  acceptor.async_accept(asio::make_strand(io),
                        [&acceptor, &io, answer](beast::error_code error, tcp::socket socket) {
                          if (error) return;
                          std::make_shared<EchoSession>(std::move(socket), answer)->Start();
                          Accept(acceptor, io, answer);
                        });
}

// One client: its round trips in milliseconds.
std::vector<double> RoundTrips(int port, const Echo& echo) {
  asio::io_context io;
  websocket::stream<tcp::socket> ws(io);
  ws.next_layer().connect(
      tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  ws.handshake("127.0.0.1:" + std::to_string(port), "/ws");
  ws.text(true);
  const std::string message(static_cast<std::size_t>(echo.send), 'x');
  beast::flat_buffer buffer;
  std::vector<double> times;
  for (int k = 0; k < echo.round_trips; ++k) {
    const auto sent = std::chrono::steady_clock::now();
    ws.write(asio::buffer(message));
    ws.read(buffer);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
    buffer.consume(buffer.size());
  }
  beast::error_code ignored;
  ws.close(websocket::close_code::normal, ignored);
  return times;
}

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  Echo echo;
  bool ok = argc % 2 == 1;
  for (int i = 1; ok && i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    ok = (name == "--send" && Number(argv[i + 1], 1, 4096, echo.send)) ||
         (name == "--answer" && Number(argv[i + 1], 1, 1 << 20, echo.answer)) ||
         (name == "--round-trips" && Number(argv[i + 1], 1, 1'000'000, echo.round_trips)) ||
         (name == "--connections" && Number(argv[i + 1], 1, 1000, echo.connections));
  }
  if (!ok) {
    std::cerr << "usage: ws_echo [--send BYTES] [--answer BYTES] [--round-trips N] "
                 "[--connections N]\n";
    return 2;
  }
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const int port = acceptor.local_endpoint().port();
  Accept(acceptor, io,
         std::make_shared<const std::string>(static_cast<std::size_t>(echo.answer), 'y'));
  std::thread server([&io] { io.run(); });

  std::mutex mutex;
  std::vector<double> all;
  std::vector<std::thread> clients;
  for (int c = 0; c < echo.connections; ++c) {
    clients.emplace_back([&] {
      const std::vector<double> times = RoundTrips(port, echo);
      const std::lock_guard lock(mutex);
      all.insert(all.end(), times.begin(), times.end());
    });
  }
  for (std::thread& client : clients)
    client.join();
  io.stop();
  server.join();
  std::printf("round_trips %zu\n", all.size());
  std::printf("echo_p50_ms %.3f\n", Quantile(all, 0.5));
  std::printf("echo_p99_ms %.3f\n", Quantile(all, 0.99));
  return 0;
}
