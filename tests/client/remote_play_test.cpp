// The client's loop on a backend with a virtual clock, against connections scripted here: it
// shows every board, sends input only while it holds a seat, connects again after a drop
// with its doubling pause, and stops for good on a refusal, the game's end or a close.
#include "client/remote_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "client/room_screen.h"
#include "display/board_surface.h"
#include "net/board_codec.h"
#include "net/link.h"
#include "net/message.h"

namespace {

using client::ChannelEvent;
using Kind = ChannelEvent::Kind;

constexpr const char* kRoom = "0123456789abcdef";
constexpr const char* kToken = "00112233445566778899aabbccddeeff";
// Far beyond any test's course: the backend closes the window there.
constexpr std::int64_t kGiveUpMs = 600'000;

// The window: input at given times of a virtual clock that the waits move on; what it was
// shown.
class ClockBackend : public display::Backend {
 public:
  struct Timed {
    std::int64_t at;
    display::InputEvent event;
  };
  explicit ClockBackend(std::vector<Timed> input) : input_(input.begin(), input.end()) {}

  std::optional<display::InputEvent> PollEvent() override { return std::nullopt; }
  display::BlockResult WaitEvent(display::WaitKind, int timeout_ms) override {
    if (!input_.empty() && input_.front().at <= now_ + timeout_ms) {
      now_ = std::max(now_, input_.front().at);
      display::InputEvent event = input_.front().event;
      input_.pop_front();
      return {event, false};
    }
    now_ += timeout_ms;
    if (now_ > kGiveUpMs) return {display::EventOf(display::InputEvent::Type::kClose), false};
    return {};
  }
  void Present(const display::BoardSurface& board) override {
    shown.push_back(display::TextDump(board));
  }
  std::int64_t NowMs() override { return now_; }
  void ReportFatal(const std::string&) override {}
  bool IsInteractive() const override { return true; }
  bool ShowsSideText() const override { return true; }
  void AddSideLine(const display::SideLine& line) override {
    side.push_back(display::SideLineText(line));
  }

  std::vector<std::string> shown;
  std::vector<std::string> side;

 private:
  std::deque<Timed> input_;
  std::int64_t now_ = 0;
};

class ScriptedChannel;

// The server's part of each connection, by its number from 1: what it does when the client
// connects, and when the client sends a message.
struct Script {
  std::function<void(int, ScriptedChannel&)> connected;
  std::function<void(int, const std::string&, ScriptedChannel&)> heard;
};

class ScriptedChannel : public client::Channel {
 public:
  ScriptedChannel(int number, const Script& script, int& close_count)
      : closes(close_count), number_(number), script_(script) {}
  void Send(const std::string& text) override {
    if (closed_) return;
    sent.push_back(text);
    if (script_.heard) script_.heard(number_, text, *this);
  }
  std::optional<ChannelEvent> Next() override {
    if (arrived_.empty()) return std::nullopt;
    ChannelEvent event = arrived_.front();
    arrived_.pop_front();
    return event;
  }
  void Close() override {
    ++closes;
    Arrive(Kind::kClosed, "");
  }
  // The server's side.
  void Arrive(Kind kind, std::string data) {
    if (closed_) return;
    closed_ = kind == Kind::kClosed;
    arrived_.push_back({kind, std::move(data)});
  }
  void Say(const net::ServerMessage& message) {
    Arrive(Kind::kText, net::ServerMessageText(message));
  }
  void Show(const net::Frame& frame) {
    Arrive(Kind::kBinary, std::string(frame.begin(), frame.end()));
  }

  std::vector<std::string> sent;
  int& closes;  // kept by the connector: the loop destroys its channels

 private:
  int number_;
  const Script& script_;
  bool closed_ = false;
  std::deque<ChannelEvent> arrived_;
};

class ScriptedConnector : public client::Connector {
 public:
  ScriptedConnector(display::Backend& clock, Script script)
      : clock_(clock), script_(std::move(script)) {}
  std::unique_ptr<client::Channel> Connect() override {
    connected_at.push_back(clock_.NowMs());
    closes.push_back(0);
    const int number = static_cast<int>(closes.size());
    auto channel = std::make_unique<ScriptedChannel>(number, script_, closes.back());
    script_.connected(number, *channel);
    return channel;
  }
  int PumpIntervalMs() const override { return 15; }

  std::vector<std::int64_t> connected_at;
  // How often the loop closed each channel it was given.
  std::deque<int> closes;

 private:
  display::Backend& clock_;
  Script script_;
};

display::BoardSurface BoardSaying(const char* text) {
  display::BoardSurface board;
  board.PutRun(2, 0, text, 7);
  return board;
}

// Whether a shown board is BoardSaying(text).
bool Says(const std::string& shown, const std::string& text) {
  return shown.starts_with("  " + text + "\n");
}

net::Welcome WelcomeTo(int seat) {
  return {kRoom, seat, false, net::LinkText({false, "127.0.0.1", 8080, kRoom, seat, kToken})};
}

display::InputEvent ClickAt(int x, int y) {
  display::InputEvent click = display::EventOf(display::InputEvent::Type::kClick);
  click.x = x;
  click.y = y;
  return click;
}

TEST(RemotePlay, ConnectsAgainAfterADropWithAPauseThatDoublesUpToEightSeconds) {
  // The first connection takes the seat and drops; the server is then away for five tries;
  // the seventh connection takes the seat again. A click while away goes nowhere.
  ClockBackend backend({{1000, ClickAt(1, 2)},
                        {40'000, ClickAt(3, 4)},
                        {41'000, display::EventOf(display::InputEvent::Type::kClose)}});
  std::vector<std::vector<std::string>> heard(8);
  Script script;
  script.connected = [](int number, ScriptedChannel& channel) {
    channel.Arrive(number >= 2 && number <= 6 ? Kind::kClosed : Kind::kOpen, "");
  };
  script.heard = [&heard](int number, const std::string& text, ScriptedChannel& channel) {
    heard[number].push_back(text);
    if (heard[number].size() > 1) return;
    channel.Say(WelcomeTo(3));
    net::BoardEncoder encoder;
    channel.Show(encoder.Whole(BoardSaying(number == 1 ? "FIRST" : "AGAIN")));
    if (number == 1) channel.Arrive(Kind::kClosed, "gone");
  };
  ScriptedConnector connector(backend, script);
  client::Session session(std::nullopt);
  std::ostringstream err;
  EXPECT_EQ(client::PlayRemote(backend, connector, session, err), 0);
  EXPECT_EQ(err.str(), "");

  std::vector<std::int64_t> pauses;
  for (std::size_t i = 1; i < connector.connected_at.size(); ++i)
    pauses.push_back(connector.connected_at[i] - connector.connected_at[i - 1]);
  EXPECT_EQ(pauses, (std::vector<std::int64_t>{500, 1000, 2000, 4000, 8000, 8000}));
  // The first hello asks for a room; coming back takes the seat the welcome gave. Only the
  // click after the seat was taken again reaches the server.
  EXPECT_EQ(*net::ParseClientMessage(heard[1].at(0)), net::ClientMessage(net::CreateRoom{}));
  EXPECT_EQ(heard[7].size(), 2u);
  EXPECT_EQ(*net::ParseClientMessage(heard[7].at(0)),
            net::ClientMessage(net::Hello{kRoom, 3, kToken}));
  EXPECT_EQ(*net::ParseClientMessage(heard[7].at(1)), net::ClientMessage(net::Click{3, 4}));
  ASSERT_FALSE(backend.shown.empty());
  EXPECT_TRUE(Says(backend.shown.back(), "AGAIN"));
  EXPECT_EQ(backend.side.at(0), "The connection is lost (gone): trying again in 0.5 s");
  EXPECT_EQ(backend.side.at(1), "The server cannot be reached: trying again in 1.0 s");
  // The board says it too, while the client waits to try again.
  const auto board_said = [&backend](const std::string& text) {
    return std::any_of(backend.shown.begin(), backend.shown.end(), [&](const std::string& shown) {
      return shown.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(board_said("connection lost (gone), again in 1 s"));
  EXPECT_TRUE(board_said("connection lost, again in 8 s"));
  EXPECT_EQ(connector.closes.back(), 1) << "the window's close closes the connection";
}

TEST(RemotePlay, ABoardThatDoesNotApplyIsDroppedAndAWholeOneFetched) {
  ClockBackend backend({{5000, display::EventOf(display::InputEvent::Type::kClose)}});
  int connections = 0;
  Script script;
  script.connected = [&connections](int, ScriptedChannel& channel) {
    ++connections;
    channel.Arrive(Kind::kOpen, "");
  };
  script.heard = [](int number, const std::string&, ScriptedChannel& channel) {
    channel.Say(WelcomeTo(2));
    net::BoardEncoder encoder;
    channel.Show(encoder.Whole(BoardSaying(number == 1 ? "ONE" : "TWO")));
    if (number == 1) {
      (void)encoder.Whole(BoardSaying("LOST"));
      channel.Show(*encoder.Delta(BoardSaying("SKIPPED")));  // follows a frame never sent
    }
  };
  ScriptedConnector connector(backend, script);
  client::Session session(net::Hello{kRoom, 2, kToken});
  std::ostringstream err;
  EXPECT_EQ(client::PlayRemote(backend, connector, session, err), 0);
  EXPECT_EQ(connections, 2);
  EXPECT_EQ(connector.connected_at.at(1), 500);
  EXPECT_TRUE(Says(backend.shown.back(), "TWO"));
  for (const std::string& shown : backend.shown)
    EXPECT_FALSE(Says(shown, "SKIPPED"));
}

TEST(RemotePlay, ARefusalOrTheGamesEndStopsForGood) {
  struct Case {
    net::ServerMessage last;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {net::Refused{"the seat's token is wrong"}, client::kRefusedStatus,
       "zarubatosu: the server refused this seat: the seat's token is wrong\n"},
      {net::Ended{0}, 0, ""},
  };
  for (const Case& test : cases) {
    ClockBackend backend({});
    Script script;
    script.connected = [](int, ScriptedChannel& channel) { channel.Arrive(Kind::kOpen, ""); };
    script.heard = [&test](int, const std::string&, ScriptedChannel& channel) {
      channel.Say(test.last);
      channel.Arrive(Kind::kClosed, "bye");
    };
    ScriptedConnector connector(backend, script);
    client::Session session(net::Hello{kRoom, 2, kToken});
    std::ostringstream err;
    EXPECT_EQ(client::PlayRemote(backend, connector, session, err), test.status);
    EXPECT_EQ(err.str(), test.err);
    EXPECT_EQ(connector.connected_at.size(), 1u) << "no second try";
    EXPECT_LT(backend.NowMs(), kGiveUpMs);
  }
}

TEST(RemotePlay, TheHostsNewButtonSendsARelink) {
  display::InputEvent room_key = display::EventOf(display::InputEvent::Type::kFunctionKey);
  room_key.function_key = client::kRoomKey;
  // Seat 2, taken before the server restarted, has no link: the waiting room's first seat row
  // (row 5) offers its "New" button from column 23.
  ClockBackend backend({{100, room_key},
                        {200, ClickAt(24 * display::kCellWidth + 3, 5 * display::kCellHeight + 9)},
                        {300, display::EventOf(display::InputEvent::Type::kClose)}});
  std::vector<std::string> heard;
  Script script;
  script.connected = [](int, ScriptedChannel& channel) { channel.Arrive(Kind::kOpen, ""); };
  script.heard = [&heard](int, const std::string& text, ScriptedChannel& channel) {
    heard.push_back(text);
    if (heard.size() > 1) return;
    channel.Say(net::Welcome{kRoom, 1, true,
                             net::LinkText({false, "127.0.0.1", 8080, kRoom, 1, kToken}), 600});
    channel.Say(net::Seats{{{1, net::SeatKind::kPerson, net::SeatState::kHere},
                            {2, net::SeatKind::kPerson, net::SeatState::kAway}}});
  };
  ScriptedConnector connector(backend, script);
  client::Session session(net::Hello{kRoom, 1, kToken});
  std::ostringstream err;
  EXPECT_EQ(client::PlayRemote(backend, connector, session, err), 0);
  EXPECT_NE(std::find(heard.begin(), heard.end(),
                      net::ClientMessageText(net::ClientMessage{net::Relink{2}})),
            heard.end());
}

TEST(RemotePlay, AClientThatNeverReachesItsServerSaysSoInOneLineAndEnds) {
  // A port that refuses, and a server that opens but never welcomes: after its attempts the
  // client gives up with one line and status 1, and the board said what it was doing.
  struct Case {
    Kind first;
    std::string why;
  };
  for (const Case& test : {Case{Kind::kClosed, "Connection refused"}, Case{Kind::kOpen, ""}}) {
    ClockBackend backend({});
    Script script;
    script.connected = [&test](int, ScriptedChannel& channel) {
      channel.Arrive(test.first, test.why);
      if (test.first == Kind::kOpen) channel.Arrive(Kind::kClosed, "");
    };
    script.heard = [](int, const std::string&, ScriptedChannel&) {};
    ScriptedConnector connector(backend, script);
    client::Session session(net::Hello{kRoom, 2, kToken});
    std::ostringstream err;
    EXPECT_EQ(client::PlayRemote(backend, connector, session, err), client::kUnreachableStatus);
    EXPECT_EQ(err.str(), "zarubatosu: cannot reach the server after 5 attempts" +
                             (test.why.empty() ? "" : ": " + test.why) + "\n");
    EXPECT_EQ(connector.connected_at.size(), static_cast<std::size_t>(client::kAttempts));
    EXPECT_EQ(backend.NowMs(), 500 + 1000 + 2000 + 4000) << "no pause after the last attempt";
    ASSERT_FALSE(backend.shown.empty());
    EXPECT_NE(backend.shown.back().find("cannot reach the server after 5 attempts"),
              std::string::npos)
        << backend.shown.back();
    const std::string waiting = "the server cannot be reached" +
                                (test.why.empty() ? "" : " (" + test.why + ")") + ", again in 4 s";
    EXPECT_TRUE(std::any_of(backend.shown.begin(), backend.shown.end(), [&](const std::string& b) {
      return b.find(waiting) != std::string::npos;
    })) << waiting;
  }
}

}  // namespace
