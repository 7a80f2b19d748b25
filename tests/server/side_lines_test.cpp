// The lines beside the board as a room's clients receive them: held from one flush to the next
// and handed to each client in one message, none twice, none lost, in the order they were made.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/side_text.h"
#include "net/message.h"
#include "net/token_hash.h"
#include "server/peer.h"
#include "server/room.h"
#include "server/server_fixture.h"

namespace {

using display::WaitKind;

// A connection that keeps every batch the room hands it.
class RecordingPeer : public server::Peer {
 public:
  void Send(std::vector<server::Outgoing> messages) override {
    const std::lock_guard lock(mutex_);
    batches_.push_back(std::move(messages));
  }
  void Refuse(const std::string&) override {}
  void CloseWhenSent() override {}

  // The texts of each `side` message received, in order.
  std::vector<std::vector<std::string>> SideMessages() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::vector<std::string>> found;
    for (const std::vector<server::Outgoing>& batch : batches_) {
      for (const server::Outgoing& message : batch) {
        const net::Parsed<net::ServerMessage> parsed = net::ParseServerMessage(message.bytes);
        const auto* side = parsed ? std::get_if<net::SideLines>(&*parsed) : nullptr;
        if (side == nullptr) continue;
        std::vector<std::string>& texts = found.emplace_back();
        for (const display::SideLine& line : side->lines)
          texts.push_back(display::SideLineText(line));
      }
    }
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<server::Outgoing>> batches_;
};

display::SideLine Line(const std::string& text) {
  return display::SideLine{display::SideRun{text, 7}};
}

// A room of two person seats whose game is `game` on the room's backend, with no board.
struct LinesRoom {
  explicit LinesRoom(std::function<void(display::Backend&)> game)
      : room(std::make_shared<server::Room>(
            settings,
            [game = std::move(game)](display::Backend& backend, net::Computers,
                                     const server::GameBody&) {
              game(backend);
              return 0;
            },
            server::LinkBase{false, "127.0.0.1", 1},
            server::RoomRecord{"0123456789abcdef",
                               {},
                               {{1, true, net::TokenHash(kHostToken), true, false},
                                {2, false, net::TokenHash(kGuestToken), false, false}},
                               ""},
            std::nullopt, FileIdentity{}, log, nullptr)) {}
  ~LinesRoom() { room->Stop(false); }

  // Waits until the game has ended by itself.
  bool Ended() const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!room->Finished()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static constexpr const char* kHostToken = "host-token";
  static constexpr const char* kGuestToken = "guest-token";
  server::Settings settings = TestSettings();
  std::ostringstream log;
  std::shared_ptr<server::Room> room;
  std::shared_ptr<RecordingPeer> host = std::make_shared<RecordingPeer>();
  std::shared_ptr<RecordingPeer> guest = std::make_shared<RecordingPeer>();
};

TEST(ServerSideLines, EachFlushHandsEveryClientItsHeldLinesInOneMessage) {
  std::latch three_held(1), guest_in(1);
  LinesRoom lines([&](display::Backend& backend) {
    backend.AddSideLine(Line("one"));
    backend.AddSideLine(Line("two"));
    backend.WaitEvent(WaitKind::kPause, 0);
    backend.AddSideLine(Line("three"));
    three_held.count_down();
    guest_in.wait();
    backend.WaitEvent(WaitKind::kPause, 0);
    // The game's last line goes before the end.
    backend.AddSideLine(Line("four"));
  });
  ASSERT_EQ(lines.room->Attach(lines.host, 1, LinesRoom::kHostToken), "");
  lines.room->Start();
  three_held.wait();
  // A client that comes while a line is held gets the history without it, and it at the flush.
  ASSERT_EQ(lines.room->Attach(lines.guest, 2, LinesRoom::kGuestToken), "");
  guest_in.count_down();
  ASSERT_TRUE(lines.Ended());
  const std::vector<std::vector<std::string>> expected{{"one", "two"}, {"three"}, {"four"}};
  EXPECT_EQ(lines.host->SideMessages(), expected);
  EXPECT_EQ(lines.guest->SideMessages(), expected);
}

TEST(ServerSideLines, LinesWithoutAFlushGoInMessagesOfAtMostTheHistorysLength) {
  LinesRoom lines([](display::Backend& backend) {
    for (int i = 0; i < 450; ++i)
      backend.AddSideLine(Line(std::to_string(i)));
  });
  ASSERT_EQ(lines.room->Attach(lines.host, 1, LinesRoom::kHostToken), "");
  lines.room->Start();
  ASSERT_TRUE(lines.Ended());
  std::vector<std::size_t> sizes;
  int next = 0;
  for (const std::vector<std::string>& message : lines.host->SideMessages()) {
    sizes.push_back(message.size());
    for (const std::string& text : message)
      EXPECT_EQ(text, std::to_string(next++));
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{200, 200, 50}));
}

}  // namespace
