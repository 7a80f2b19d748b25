// The window's connections against a tiny WebSocket server of the test's own on 127.0.0.1:
// what one side sends arrives whole at the other, text as text and boards as binary, and every
// way a connection ends reaches the loop as one kClosed.
#include "client/beast_connector.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using client::ChannelEvent;

// A server for one connection at a time, on its own thread: `serve` runs with each accepted
// WebSocket, synchronously.
class LoopbackServer {
 public:
  using Serve = std::function<void(websocket::stream<tcp::socket>&)>;

  LoopbackServer(int connections, Serve serve)
      : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    thread_ = std::thread([this, connections, serve = std::move(serve)] {
      for (int i = 0; i < connections; ++i) {
        beast::error_code error;
        tcp::socket socket(io_);
        acceptor_.accept(socket, error);
        if (error) return;
        websocket::stream<tcp::socket> ws(std::move(socket));
        ws.accept(error);
        if (error) continue;
        try {
          serve(ws);
        } catch (const beast::system_error&) {
          // The client went away first: the next connection.
        }
      }
    });
  }
  ~LoopbackServer() {
    beast::error_code ignored;
    acceptor_.close(ignored);
    thread_.join();
  }

  int Port() const { return acceptor_.local_endpoint().port(); }

 private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

net::SeatLink LinkTo(int port) {
  return {false, "127.0.0.1", port, std::string(16, '0'), 1, std::string(32, '0')};
}

// Pumps until the channel has brought `count` events or the kClosed, for at most ten seconds.
std::vector<ChannelEvent> EventsOf(client::Connector& connector, client::Channel& channel,
                                   std::size_t count) {
  std::vector<ChannelEvent> events;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
    connector.Pump();
    while (std::optional<ChannelEvent> event = channel.Next()) {
      events.push_back(std::move(*event));
      if (events.back().kind == ChannelEvent::Kind::kClosed) return events;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return events;
}

TEST(BeastConnector, CarriesTextBothWaysAndBoardsAsBinaryAndTellsTheServersCloseReason) {
  std::string heard;
  const std::string board("\x01\x00\x00\x00\x00\xff", 6);  // a zero and a high byte survive
  LoopbackServer server(1, [&](websocket::stream<tcp::socket>& ws) {
    beast::flat_buffer buffer;
    ws.read(buffer);
    heard = beast::buffers_to_string(buffer.data());
    ws.text(true);
    ws.write(asio::buffer(std::string(R"({"type":"ended","status":0})")));
    ws.binary(true);
    ws.write(asio::buffer(board));
    ws.close({websocket::close_code::policy_error, "a wrong token"});
  });
  const auto connector = client::MakeBeastConnector(LinkTo(server.Port()));
  const auto channel = connector->Connect();
  std::vector<ChannelEvent> events = EventsOf(*connector, *channel, 1);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].kind, ChannelEvent::Kind::kOpen);
  channel->Send(R"({"type":"hello"})");
  events = EventsOf(*connector, *channel, 3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, ChannelEvent::Kind::kText);
  EXPECT_EQ(events[0].data, R"({"type":"ended","status":0})");
  EXPECT_EQ(events[1].kind, ChannelEvent::Kind::kBinary);
  EXPECT_EQ(events[1].data, board);
  EXPECT_EQ(events[2].kind, ChannelEvent::Kind::kClosed);
  EXPECT_EQ(events[2].data, "a wrong token");
  EXPECT_EQ(heard, R"({"type":"hello"})");
  EXPECT_FALSE(channel->Next().has_value()) << "nothing after the close";
}

TEST(BeastConnector, AServerThatIsNotThereOrGoesAwayEndsTheConnectionOnce) {
  int port = 0;
  {
    // A port that was just free: nobody listens there.
    asio::io_context io;
    tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    port = probe.local_endpoint().port();
  }
  const auto nowhere = client::MakeBeastConnector(LinkTo(port));
  const auto refused = nowhere->Connect();
  std::vector<ChannelEvent> events = EventsOf(*nowhere, *refused, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ChannelEvent::Kind::kClosed);

  // The server drops the socket without a close: the connection ends all the same.
  LoopbackServer server(1, [](websocket::stream<tcp::socket>& ws) {
    beast::flat_buffer buffer;
    ws.read(buffer);
    ws.next_layer().close();
  });
  const auto connector = client::MakeBeastConnector(LinkTo(server.Port()));
  const auto channel = connector->Connect();
  events = EventsOf(*connector, *channel, 1);
  ASSERT_EQ(events.size(), 1u);
  channel->Send("{}");
  events = EventsOf(*connector, *channel, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ChannelEvent::Kind::kClosed);
}

TEST(BeastConnector, ClosingFromTheClientEndsWithOneClosed) {
  LoopbackServer server(1, [](websocket::stream<tcp::socket>& ws) {
    beast::flat_buffer buffer;
    beast::error_code error;
    ws.read(buffer, error);  // the client's close
  });
  const auto connector = client::MakeBeastConnector(LinkTo(server.Port()));
  const auto channel = connector->Connect();
  ASSERT_EQ(EventsOf(*connector, *channel, 1).size(), 1u);
  channel->Close();
  const std::vector<ChannelEvent> events = EventsOf(*connector, *channel, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ChannelEvent::Kind::kClosed);
}

}  // namespace
