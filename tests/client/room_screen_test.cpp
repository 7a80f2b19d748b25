// The waiting room a client draws over its board: who is here and who is awaited, to the host
// each guest seat's link in full with its copy button and a QR code that a decoder (zbarimg)
// reads back as the link, its button for a new link, F3 to hide it or bring it back, and the
// connection's note.
#include "client/room_screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/session.h"
#include "display/board_surface.h"
#include "net/board_codec.h"
#include "net/link.h"
#include "net/message.h"
#include "server/qr_code.h"

namespace {

constexpr const char* kRoom = "0123456789abcdef";

std::string LinkOf(int seat, char digit, const std::string& host = "192.168.100.200") {
  return net::LinkText({false, host, 18700, kRoom, seat, std::string(32, digit)});
}

// A backend that only keeps what was copied.
class ClipboardBackend : public display::Backend {
 public:
  std::optional<display::InputEvent> PollEvent() override { return std::nullopt; }
  display::BlockResult WaitEvent(display::WaitKind, int) override { return {}; }
  void Present(const display::BoardSurface&) override {}
  std::int64_t NowMs() override { return 0; }
  void ReportFatal(const std::string&) override {}
  bool IsInteractive() const override { return true; }
  bool CopyText(const std::string& text) override {
    copied.push_back(text);
    return true;
  }
  std::vector<std::string> copied;
};

display::InputEvent Click(int col, int row) {
  display::InputEvent click = display::EventOf(display::InputEvent::Type::kClick);
  click.x = col * display::kCellWidth + 3;
  click.y = row * display::kCellHeight + 9;
  return click;
}

display::InputEvent RoomKey() {
  display::InputEvent key = display::EventOf(display::InputEvent::Type::kFunctionKey);
  key.function_key = client::kRoomKey;
  return key;
}

std::string Rows(const display::BoardSurface& board) {
  std::string text;
  for (int row = 0; row < display::kTextRows; ++row)
    text += board.RowText(row) + "\n";
  return text;
}

// What zbarimg reads off the board as a PNG: the QR code's text. The picture is named by the
// process, as the tests run side by side.
std::string Decoded(const display::BoardSurface& board) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("room_screen_" + std::to_string(getpid()) + ".png"))
                               .string();
  std::string error;
  EXPECT_TRUE(display::WritePng(board, path, error)) << error;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> decoder(
      popen(("zbarimg --raw -q " + path + " 2>/dev/null").c_str(), "r"), pclose);
  std::string out;
  char buffer[512];
  while (decoder && std::fgets(buffer, sizeof buffer, decoder.get()) != nullptr)
    out += buffer;
  std::filesystem::remove(path);
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

// Row `row` of Rows' text.
std::string shown_row(const std::string& rows, int row) {
  std::size_t at = 0;
  for (int i = 0; i < row && at != std::string::npos; ++i)
    at = rows.find('\n', at) + 1;
  return rows.substr(at, rows.find('\n', at) - at);
}

class RoomScreenTest : public ::testing::Test {
 protected:
  void Take(const net::ServerMessage& message) {
    session.TakeText(net::ServerMessageText(message));
    ASSERT_EQ(session.Broken(), "");
  }
  void Host() {
    Take(net::Welcome{kRoom, 3, true, LinkOf(3, 'c'), 600});
    Take(seats);
    Take(net::Links{{{2, link2, server::QrModules(link2)}, {4, link4, server::QrModules(link4)}}});
  }

  client::Session session{std::nullopt};
  client::RoomScreen screen;
  ClipboardBackend backend;
  const std::string link2 = LinkOf(2, 'a');
  const std::string link4 = LinkOf(4, 'b');
  const net::Seats seats{{{1, net::SeatKind::kComputer, net::SeatState::kHere},
                          {2, net::SeatKind::kPerson, net::SeatState::kAwaited},
                          {3, net::SeatKind::kPerson, net::SeatState::kHere},
                          {4, net::SeatKind::kPerson, net::SeatState::kAwaited}}};
};

TEST_F(RoomScreenTest, TheHostSeesEachLinkInFullCopiesItAndScansItsQrCode) {
  Host();
  const display::BoardSurface& shown = screen.Compose(session, "");
  const std::string rows = Rows(shown);
  EXPECT_NE(rows.find("You are seat 3, the host."), std::string::npos) << rows;
  EXPECT_NE(rows.find("Seats: 1 computer 2 awaited 3 here (you) 4 awaited"), std::string::npos)
      << rows;
  EXPECT_NE(rows.find("kept for 10 min"), std::string::npos) << rows;
  // Each link in full, over the rows its place gives it.
  for (const client::InvitationPlace& place : client::PlaceInvitations(session.CurrentLinks())) {
    std::string link;
    for (int row = 1; row <= place.link_rows; ++row)
      link += shown.TextAt(2, place.row + row, 54);
    while (!link.empty() && link.back() == ' ')
      link.pop_back();
    EXPECT_EQ(link, place.seat == 2 ? link2 : link4);
  }
  EXPECT_EQ(Decoded(shown), link2) << "the first invitation's QR code is shown at first";

  const std::vector<client::InvitationPlace> places =
      client::PlaceInvitations(session.CurrentLinks());
  ASSERT_EQ(places.size(), 2u);
  EXPECT_TRUE(screen.Take(Click(16, places[1].row), session, backend));  // seat 4's QR
  EXPECT_EQ(Decoded(screen.Compose(session, "")), link4);
  EXPECT_TRUE(screen.Take(Click(10, places[1].row), session, backend));  // seat 4's copy
  EXPECT_EQ(backend.copied, std::vector<std::string>{link4});
  EXPECT_NE(Rows(screen.Compose(session, "")).find("copied"), std::string::npos);
  EXPECT_TRUE(screen.Take(Click(70, 22), session, backend))
      << "a click on the waiting room goes to no prompt under it";
  EXPECT_EQ(backend.copied.size(), 1u);
}

TEST_F(RoomScreenTest, EverySeatSeesWhoIsAwaitedAndF3HidesItOrBringsItBack) {
  Take(net::Welcome{kRoom, 2, false, LinkOf(2, 'a'), 600});
  Take(seats);
  net::BoardEncoder encoder;
  display::BoardSurface battle;
  for (int col = 0; col < 6; ++col)
    battle.PutChar(col, 0, U"PLAYER"[col], 7);
  session.TakeFrame(encoder.Whole(battle));

  std::string rows = Rows(screen.Compose(session, ""));
  EXPECT_NE(rows.find("You are seat 2."), std::string::npos) << rows;
  EXPECT_NE(rows.find("2 awaited (you)"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("http://"), std::string::npos) << "a guest sees no links";
  EXPECT_TRUE(screen.Take(RoomKey(), session, backend));
  EXPECT_EQ(screen.Compose(session, "").RowText(0), "PLAYER") << "F3 hides it";

  // Once no seat is awaited the battle's board shows; F3 brings the room back, and again
  // hides it; the game's own keys and clicks then go to the server.
  Take(net::Seats{{{2, net::SeatKind::kPerson, net::SeatState::kHere},
                   {4, net::SeatKind::kPerson, net::SeatState::kHere}}});
  screen.Compose(session, "");
  EXPECT_FALSE(screen.WaitingRoomShown(session));
  EXPECT_FALSE(screen.Take(Click(10, 10), session, backend));
  EXPECT_TRUE(screen.Take(RoomKey(), session, backend));
  rows = Rows(screen.Compose(session, ""));
  EXPECT_NE(rows.find("Seats: 2 here (you) 4 here"), std::string::npos) << rows;
  EXPECT_TRUE(screen.Take(RoomKey(), session, backend));
  EXPECT_EQ(screen.Compose(session, "").RowText(0), "PLAYER");
  display::InputEvent f1 = RoomKey();
  f1.function_key = 1;
  EXPECT_FALSE(screen.Take(f1, session, backend));
}

TEST_F(RoomScreenTest, ANewLinkIsAskedAtOnceButCutsOffAPersonWhoIsHereOnlyAtASecondPress) {
  Host();
  // Seat 2 is here, seat 4 away, seat 5 was taken before the server restarted: no link kept.
  Take(net::Seats{{{1, net::SeatKind::kComputer, net::SeatState::kHere},
                   {2, net::SeatKind::kPerson, net::SeatState::kHere},
                   {3, net::SeatKind::kPerson, net::SeatState::kHere},
                   {4, net::SeatKind::kPerson, net::SeatState::kAway},
                   {5, net::SeatKind::kPerson, net::SeatState::kStandIn},
                   {6, net::SeatKind::kPerson, net::SeatState::kAwaited}}});
  EXPECT_EQ(client::LinklessSeats(session), std::vector<int>{5})
      << "neither the host's own seat nor an awaited seat never given a link";
  EXPECT_TRUE(screen.Take(RoomKey(), session, backend));
  const std::vector<client::InvitationPlace> places =
      client::PlaceInvitations(session.CurrentLinks(), client::LinklessSeats(session));
  ASSERT_EQ(places.size(), 3u);
  const auto row_of = [&places](int seat) {
    return std::find_if(places.begin(), places.end(),
                        [seat](const client::InvitationPlace& place) { return place.seat == seat; })
        ->row;
  };
  std::string rows = Rows(screen.Compose(session, ""));
  EXPECT_NE(shown_row(rows, row_of(5)).find("no link kept"), std::string::npos) << rows;

  const auto press_new = [&](int seat) {
    EXPECT_TRUE(screen.Take(Click(24, row_of(seat)), session, backend));
    return screen.TakeRelink();
  };
  EXPECT_EQ(press_new(4), 4) << "nobody is cut off";
  EXPECT_EQ(screen.TakeRelink(), std::nullopt) << "asked once";
  EXPECT_EQ(press_new(5), 5);
  EXPECT_EQ(press_new(2), std::nullopt);
  rows = Rows(screen.Compose(session, ""));
  EXPECT_NE(rows.find("Seat 2 is here: New again cuts it off for a new link"), std::string::npos)
      << rows;
  EXPECT_EQ(press_new(2), 2);
  // Any other click between the two presses lets the person stay.
  EXPECT_EQ(press_new(2), std::nullopt);
  EXPECT_TRUE(screen.Take(Click(70, 22), session, backend));
  EXPECT_EQ(press_new(2), std::nullopt);
  EXPECT_TRUE(backend.copied.empty());
}

// The host's list ends with the watch link, called so, with its QR code; a watcher's room says
// it watches and shows no link.
TEST_F(RoomScreenTest, TheWatchLinkStandsLastAndAWatcherIsToldItWatches) {
  Host();
  const std::string watch = LinkOf(net::kWatchSeat, 'd');
  Take(net::Links{{{2, link2, server::QrModules(link2)},
                   {4, link4, server::QrModules(link4)},
                   {net::kWatchSeat, watch, server::QrModules(watch)}}});
  const std::vector<client::InvitationPlace> places =
      client::PlaceInvitations(session.CurrentLinks(), client::LinklessSeats(session));
  ASSERT_EQ(places.size(), 3u);
  const std::string before = Rows(screen.Compose(session, ""));
  EXPECT_EQ(before.find("copied"), std::string::npos) << before;
  EXPECT_EQ(Decoded(screen.Compose(session, "")), link2) << "the first invitation's QR code";
  EXPECT_TRUE(screen.Take(Click(16, places[2].row), session, backend));
  const display::BoardSurface& shown = screen.Compose(session, "");
  EXPECT_EQ(shown.TextAt(1, places[2].row, 5), "Watch");
  EXPECT_EQ(shown.TextAt(56, 4, 5), "Watch") << "over its QR code";
  EXPECT_EQ(Decoded(shown), watch);

  client::Session watcher{net::Hello{kRoom, net::kWatchSeat, std::string(32, 'd')}};
  watcher.TakeText(net::ServerMessageText(net::Welcome{kRoom, net::kWatchSeat, false, watch, 600}));
  watcher.TakeText(net::ServerMessageText(seats));
  client::RoomScreen watching;
  const std::string rows = Rows(watching.Compose(watcher, ""));
  EXPECT_NE(rows.find("You are watching: you hold no seat."), std::string::npos) << rows;
  EXPECT_EQ(rows.find("(you)"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("http://"), std::string::npos) << rows;
}

TEST_F(RoomScreenTest, TheConnectionsNoteStandsOverTheBoard) {
  EXPECT_EQ(&screen.Compose(session, ""), &session.Board()) << "nothing over it: the board";
  const display::BoardSurface& shown = screen.Compose(session, "connecting to 127.0.0.1:8080...");
  EXPECT_NE(shown.RowText(11).find("connecting to 127.0.0.1:8080..."), std::string::npos);
}

TEST(PlaceInvitations, SevenLongLinksKeepTheirButtonsOnTheBoard) {
  // Seven seats and the watch link of a long host name: the list gives up the last links'
  // rows, never the seats.
  net::Links links;
  for (const int seat : {2, 3, 4, 5, 6, 7, 8, net::kWatchSeat})
    links.links.push_back({seat, LinkOf(seat, 'a', std::string(120, 'h') + ".example"), ""});
  const std::vector<client::InvitationPlace> places = client::PlaceInvitations(links);
  ASSERT_EQ(places.size(), 8u);
  EXPECT_GT(places.front().link_rows, 0);
  EXPECT_EQ(places.back().link_rows, 0);
  EXPECT_LT(places.back().row, display::kTextRows);
  for (std::size_t i = 1; i < places.size(); ++i)
    EXPECT_EQ(places[i].row, places[i - 1].row + 1 + places[i - 1].link_rows);
}

}  // namespace
