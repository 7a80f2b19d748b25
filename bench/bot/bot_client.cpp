/*
 * Runs rooms of bots over WebSocket connections and gathers what they measured. A room launches
 * its host bot first, and the links that the host receives launch the others. Each bot connects,
 * sends its hello and then loops: a frame updates its board and restarts a stillness timer, and
 * when that timer runs out the bot looks at the board and may click. A bot's handlers run on its
 * own strand, so its fields need no lock, while the room and the totals are reached from several
 * strands and lock a mutex. Finishing passes figures upwards, from bot to room and from the room's
 * last bot to the totals.
 */
#include "bot/bot_client.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "bot/board_reading.h"
#include "bot/bot_rule.h"
#include "bot/wire_bytes.h"
#include "display/board_surface.h"
#include "flow/setup_answers.h"
#include "net/board_codec.h"
#include "net/link.h"
#include "net/message.h"

namespace bot {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Serves both levels of gathering, bot into room and room into totals: lists are joined, counters
// summed. A new field has to be added here too, or it is lost on the way up.
void BotTotals::Add(const BotTotals& other) {
  auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
  append(click_to_board_ms, other.click_to_board_ms);
  append(answer_bytes, other.answer_bytes);
  append(game_bytes, other.game_bytes);
  append(game_wire_bytes, other.game_wire_bytes);
  append(game_frames, other.game_frames);
  append(game_texts, other.game_texts);
  append(game_seconds, other.game_seconds);
  append(faults, other.faults);
  bytes += other.bytes;
  wire_bytes += other.wire_bytes;
  frames += other.frames;
  texts += other.texts;
  clicks += other.clicks;
  retries += other.retries;
  rooms_started += other.rooms_started;
  rooms_ended += other.rooms_ended;
  rooms_cut += other.rooms_cut;
}

void Totals::Add(const BotTotals& room) {
  const std::lock_guard lock(mutex_);
  totals_.Add(room);
}

BotTotals Totals::Take() {
  const std::lock_guard lock(mutex_);
  // Leaves empty totals behind, so a second call returns only what rooms added in between.
  return std::exchange(totals_, {});
}

namespace {

class Bot;

// The bots of one room: the host first, the others as the host's links arrive.
class BotRoom : public std::enable_shared_from_this<BotRoom> {
 public:
  BotRoom(asio::io_context& io, const BotSettings& settings, Totals& totals)
      : io_(io), settings_(settings), totals_(totals), started_(Clock::now()) {}
  void Start();
  // A link from the host's links message: its seat's bot joins, once.
  void Join(const net::SeatLink& link);
  // A bot is done; its figures go into the room's, and the room's into the totals once every
  // bot is done.
  void Done(const BotTotals& bot, bool ended);
  const BotSettings& Settings() const { return settings_; }

 private:
  void Launch(bool host, const net::ClientMessage& hello, int seat);

  asio::io_context& io_;
  const BotSettings settings_;
  Totals& totals_;
  // Taken when the room is made, so a game's seconds include connecting and the setup.
  const Clock::time_point started_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Bot>> bots_;
  std::vector<int> seats_;
  // Bots launched and not yet done; the one that brings it to zero reports for the room.
  int running_ = 0;
  bool ended_ = false;
  BotTotals figures_;
};

class Bot : public std::enable_shared_from_this<Bot> {
 public:
  // The stream gets a strand of its own and both timers share it, so reads, writes and timer
  // handlers never overlap. Seats get different random sequences: seed 1 and seat 3 give 1003. The
  // host is built with seat 0, so its rule keeps the seed 1000 whatever seat it is given later.
  Bot(asio::io_context& io, std::shared_ptr<BotRoom> room, bool host, int seat)
      : room_(std::move(room)),
        settings_(room_->Settings()),
        host_(host),
        seat_(seat),
        ws_(asio::make_strand(io)),
        idle_(ws_.get_executor()),
        deadline_(ws_.get_executor()),
        rule_(settings_.seed * 1000 + static_cast<std::uint64_t>(seat)) {
    if (host_) {
      SetupAnswers answers;
      answers.players = settings_.seats;
      answers.persons.assign(static_cast<std::size_t>(settings_.seats), false);
      for (int p = 0; p < settings_.persons && p < settings_.seats; ++p)
        answers.persons[static_cast<std::size_t>(p)] = true;
      answers.open_mode = 0;
      answers.message_time = 0;
      // The whole setup is turned into message texts beforehand, in the order of the questions;
      // Consider sends them one at a time.
      for (const display::InputEvent& event : SetupEvents(answers))
        for (const net::ClientMessage& message : net::MessagesOfEvent(event))
          setup_.push_back(net::ClientMessageText(message));
    }
  }

  // Separate from the constructor because shared_from_this needs an owner to exist already. The
  // dispatch moves the work onto this bot's strand, since a joining bot is started from the
  // host's.
  void Start(std::string hello) {
    asio::dispatch(ws_.get_executor(),
                   [self = shared_from_this(), hello = std::move(hello)] { self->Connect(hello); });
  }

 private:
  void Connect(const std::string& hello) {
    deadline_.expires_at(settings_.deadline);
    // Reaching the deadline is a normal stop, with no fault noted. Cancelling the timer in Finish
    // arrives here as an error and does nothing.
    deadline_.async_wait([self = shared_from_this()](beast::error_code error) {
      if (!error) self->Finish("");
    });
    const tcp::endpoint server(asio::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(settings_.port));
    beast::get_lowest_layer(ws_).async_connect(
        server, [self = shared_from_this(), hello](beast::error_code error) {
          if (error) return self->Finish("connect: " + error.message());
          beast::error_code ignored;
          // Without this, TCP may hold small messages back, and the delay would show up in the
          // click times.
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
          // As a browser does, the bot offers permessage-deflate; the server decides.
          websocket::permessage_deflate deflate;
          deflate.client_enable = true;
          // Has to come before the handshake, where the extension is negotiated.
          self->ws_.set_option(deflate);
          self->ws_.async_handshake("127.0.0.1:" + std::to_string(self->settings_.port), "/ws",
                                    [self, hello](beast::error_code shake) {
                                      if (shake)
                                        return self->Finish("handshake: " + shake.message());
                                      self->Send(hello);
                                      self->Read();
                                    });
        });
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) {
        // A read error is a fault only while the game should still be going on: closing the socket
        // in Finish also fails the pending read.
        if (!self->done_ && !self->ended_ && Clock::now() < self->settings_.deadline)
          return self->Finish("connection lost: " + error.message());
        return self->Finish("");
      }
      const auto data = self->buffer_.cdata();
      const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()),
                                                data.size());
      // Counts payload after decompression; the compressed size comes from the socket's own count
      // in Finish.
      self->figures_.bytes += bytes.size();
      if (self->ws_.got_binary()) {
        self->OnFrame(bytes);
      } else {
        self->OnText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      }
      // The handlers above read straight from this buffer, so it is emptied only after they return
      // and before the next read fills it.
      self->buffer_.consume(self->buffer_.size());
      if (!self->done_) self->Read();
    });
  }

  void OnText(std::string_view text) {
    ++figures_.texts;
    const net::Parsed<net::ServerMessage> parsed = net::ParseServerMessage(text);
    if (!parsed) return Finish("a server message refused: " + parsed.refusal);
    if (const auto* welcome = std::get_if<net::Welcome>(&*parsed)) {
      // The host learns its seat here; until then it is 0.
      seat_ = welcome->seat;
    } else if (const auto* links = std::get_if<net::Links>(&*parsed)) {
      for (const net::Invitation& invitation : links->links) {
        // The room's persons play; the watch link is nobody's seat.
        if (invitation.seat == net::kWatchSeat) continue;
        const net::Parsed<net::SeatLink> link = net::ParseLink(invitation.link);
        if (link) room_->Join(*link);
      }
    } else if (const auto* refused = std::get_if<net::Refused>(&*parsed)) {
      Finish("refused: " + refused->reason);
    } else if (std::holds_alternative<net::Ended>(*parsed)) {
      // Set before Finish, which passes it on to the room.
      ended_ = true;
      Finish("");
    }
  }

  void OnFrame(std::span<const std::uint8_t> frame) {
    const std::string refused = decoder_.Apply(frame, board_);
    if (!refused.empty()) return Finish("a board frame refused: " + refused);
    ++figures_.frames;
    // Only the first frame after a timed answer is measured: a click at 1000 ms and a frame at
    // 1012 ms give 12 ms, and the reset leaves later frames out.
    if (answered_at_) {
      figures_.click_to_board_ms.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - *answered_at_).count());
      figures_.answer_bytes.push_back(frame.size());
      answered_at_.reset();
    }
    // Makes a wait begun before this frame stale, even if its handler is already queued and can no
    // longer be cancelled.
    ++generation_;
    still_ = 0;
    WaitForStill(settings_.think_ms);
  }

  // Looks at the board once it has stood still for `ms`, and again every retry after that
  // while no frame comes.
  void WaitForStill(int ms) {
    // The later of two limits. With 50 ms to think and a gap of 60 ms, a message sent at 1000 and
    // a frame at 1005 give max(1055, 1060), so the look comes at 1060.
    const Clock::time_point due =
        std::max(Clock::now() + std::chrono::milliseconds(ms),
                 sent_at_ + std::chrono::milliseconds(settings_.click_gap_ms));
    idle_.expires_at(due);
    idle_.async_wait(
        [self = shared_from_this(), generation = generation_](beast::error_code error) {
          if (error || self->done_ || generation != self->generation_) return;
          self->Consider(self->still_++);
          self->WaitForStill(self->settings_.retry_ms);
        });
  }

  // The `looks`-th look (0 the first) at a board standing still.
  void Consider(int looks) {
    if (!setup_.empty()) {
      // The host's setup, one answer at each new question.
      if (looks == 0 || looks >= settings_.stall_retries) {
        Send(setup_.front());
        setup_.pop_front();
      }
      return;
    }
    const int playing = SeatPlaying(board_);
    // Any change of the named seat, also to none, clears what the rule remembers of the turn.
    if (playing != playing_) rule_.NewTurn();
    playing_ = playing;
    // The test against 0 keeps a bot that has no seat yet from taking an unnamed turn for its own.
    const bool mine = playing != 0 && playing == seat_;
    const bool asked = mine || (host_ && AsksReplay(board_));
    if (!asked && looks < settings_.stall_retries) return;
    const Offer offer = ReadOffer(board_);
    // The rule chooses only at the first look. Any later look means that no frame followed, so the
    // fallback places are tried instead.
    if (asked && looks == 0) {
      if (const std::optional<Click> click = rule_.Choose(offer, seat_)) {
        Answer(*click, mine);
        return;
      }
    }
    if (asked) return Retry(rule_.Fallback(offer, looks + 1));
    // Counts attempts from the stall limit: with 5 retries, look 5 is attempt 1.
    Retry(rule_.Fallback(offer, looks - settings_.stall_retries + 1));
  }

  // Counts retries as clicks too. Only answers in the bot's own turn are timed, not the one to the
  // replay question.
  void Answer(Click click, bool timed) {
    ++figures_.clicks;
    if (timed) {
      answered_at_ = Clock::now();
    } else {
      answered_at_.reset();
    }
    Send(net::ClientMessageText(net::Click{click.x, click.y}));
  }

  // A click after the rule's was ignored: not timed, since a frame that follows may answer
  // either.
  void Retry(Click click) {
    ++figures_.retries;
    Answer(click, false);
  }

  void Send(std::string text) {
    sent_at_ = Clock::now();
    outgoing_.push_back(std::move(text));
    // A stream allows one write at a time, so a write starts here only if none is under way;
    // otherwise WriteNext's handler reaches this text in its turn. The text stays in the queue
    // until it is written, because the write uses its memory.
    if (outgoing_.size() == 1) WriteNext();
  }

  void WriteNext() {
    if (done_ || outgoing_.empty()) return;
    ws_.text(true);
    ws_.async_write(asio::buffer(outgoing_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return self->Finish("");
                      self->outgoing_.pop_front();
                      self->WriteNext();
                    });
  }

  void Finish(const std::string& fault) {
    // Several handlers can end up here, but the room must hear of each bot once, or its count of
    // running bots would go wrong. The first call decides the fault.
    if (done_) return;
    done_ = true;
    if (!fault.empty()) figures_.faults.push_back(fault);
    idle_.cancel();
    deadline_.cancel();
    tcp::socket& socket = beast::get_lowest_layer(ws_).socket();
    // Read before the close, after which the handle is no longer valid.
    if (socket.is_open()) figures_.wire_bytes = ReceivedOnTheWire(socket.native_handle());
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    room_->Done(figures_, ended_);
  }

  // Declared before the settings, which refer into the room: it is initialised first and keeps
  // them alive.
  std::shared_ptr<BotRoom> room_;
  const BotSettings& settings_;
  const bool host_;
  int seat_;
  websocket::stream<beast::tcp_stream> ws_;
  asio::steady_timer idle_;
  asio::steady_timer deadline_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outgoing_;
  std::deque<std::string> setup_;
  display::BoardSurface board_;
  net::BoardDecoder decoder_;
  Rule rule_;
  BotTotals figures_;
  std::optional<Clock::time_point> answered_at_;
  Clock::time_point sent_at_;
  std::uint64_t generation_ = 0;
  int still_ = 0;
  int playing_ = 0;
  bool ended_ = false;
  bool done_ = false;
};

void BotRoom::Start() {
  Launch(true, net::CreateRoom{}, 0);
}

void BotRoom::Join(const net::SeatLink& link) {
  {
    const std::lock_guard lock(mutex_);
    for (const int seat : seats_)
      if (seat == link.seat) return;
    seats_.push_back(link.seat);
  }
  // Called after the lock is released, since Launch takes the same mutex, which is not recursive.
  Launch(false, net::Hello{link.room, link.seat, link.token}, link.seat);
}

void BotRoom::Launch(bool host, const net::ClientMessage& hello, int seat) {
  auto bot = std::make_shared<Bot>(io_, shared_from_this(), host, seat);
  {
    const std::lock_guard lock(mutex_);
    // The bot is counted before it starts, so it cannot be done before the room knows of it.
    bots_.push_back(bot);
    ++running_;
  }
  bot->Start(net::ClientMessageText(hello));
}

void BotRoom::Done(const BotTotals& bot, bool ended) {
  BotTotals room;
  {
    const std::lock_guard lock(mutex_);
    figures_.Add(bot);
    ended_ = ended_ || ended;
    if (--running_ > 0) return;
    room = std::move(figures_);
    // The bots hold the room; the room lets go of them so that all of it is freed.
    bots_.clear();
  }
  room.rooms_started = 1;
  // One bot that saw the end is enough. A room cut short adds to the sums but not to the lists for
  // each game.
  if (ended_) {
    room.rooms_ended = 1;
    room.game_bytes.push_back(room.bytes);
    room.game_wire_bytes.push_back(room.wire_bytes);
    room.game_frames.push_back(room.frames);
    room.game_texts.push_back(room.texts);
    room.game_seconds.push_back(std::chrono::duration<double>(Clock::now() - started_).count());
  } else {
    room.rooms_cut = 1;
  }
  totals_.Add(room);
}

}  // namespace

// The settings are copied, but the context and the totals are kept by reference and must outlive
// the room. Nothing here holds the room afterwards: its bots do, and their pending handlers hold
// them.
void StartBotRoom(asio::io_context& io, const BotSettings& settings, Totals& totals) {
  std::make_shared<BotRoom>(io, settings, totals)->Start();
}

}  // namespace bot
