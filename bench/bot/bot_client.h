// Bot players over the network: each bot is one WebSocket connection to a server on loopback
// that takes a person seat (the host creates the room and answers its setup, the others join
// through the links the host receives), keeps its board from the server's frames and answers
// the prompts of its own turns by the bot's rule (bot_rule.h). Many rooms of bots run on one
// I/O context; every bot stops by itself at the game's end or at the deadline.
#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bot {

struct BotSettings {
  int port = 0;       // the server's on 127.0.0.1
  int think_ms = 50;  // the board must stand still this long before a bot answers it
  // At most one click this often: the server closes a connection that sends more than 20
  // messages a second.
  int click_gap_ms = 60;
  int retry_ms = 1000;    // a prompt that ignored a click gets the next one after this
  int stall_retries = 5;  // a board that stands still this many retries gets clicks anyway
  std::chrono::steady_clock::time_point deadline;
  std::uint64_t seed = 1;
  // The host's setup: this many seats, the first `persons` of them persons, notice time 0,
  // a closed game.
  int seats = 8;
  int persons = 4;
};

// What the bots of every room measured, gathered as each room ends.
struct BotTotals {
  std::vector<double> click_to_board_ms;    // a bot's answer to the first board frame after it
  std::vector<std::uint64_t> answer_bytes;  // the size of that frame
  std::vector<std::uint64_t> game_bytes;    // received by a room's bots, for each game that ended
  std::vector<std::uint64_t> game_wire_bytes;  // the same on the wire (TCP), compressed or not
  std::vector<std::uint64_t> game_frames;
  std::vector<std::uint64_t> game_texts;
  std::vector<double> game_seconds;
  std::uint64_t bytes = 0;       // received by every bot, ended or not
  std::uint64_t wire_bytes = 0;  // the same as TCP counted it
  std::uint64_t frames = 0;      // board frames received
  std::uint64_t texts = 0;       // text messages received
  std::uint64_t clicks = 0;
  std::uint64_t retries = 0;  // clicks after a prompt ignored one, or at a board standing still
  int rooms_started = 0;
  int rooms_ended = 0;              // games that ended with the status "ended"
  int rooms_cut = 0;                // cut short by the deadline
  std::vector<std::string> faults;  // refusals, bad frames, connections lost: one line each

  void Add(const BotTotals& other);
};

class Totals {
 public:
  void Add(const BotTotals& room);
  BotTotals Take();

 private:
  std::mutex mutex_;
  BotTotals totals_;
};

// Starts a room of bots on `io`: its host connects at once.
void StartBotRoom(boost::asio::io_context& io, const BotSettings& settings, Totals& totals);

}  // namespace bot
