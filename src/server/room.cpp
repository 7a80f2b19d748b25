/*
 * Runs one game on a thread of its own and connects it to the clients that hold its seats. The
 * game draws, waits and reads input through Backend, which sends boards and lines out and takes
 * answers from queue_. Connection threads attach, detach and queue input under mutex_, set
 * service_ where the game's thread has something to send, and notify wake_. Only the game's thread
 * reads the game's state and boards, so it does that work in ServiceLocked. Methods ending in
 * Locked expect mutex_ to be held. Start comes first, and Stop or the destructor joins the thread.
 */
#include "server/room.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "board/seat_views.h"
#include "display/board_surface.h"
#include "display/display_runtime.h"
#include "flow/course.h"
#include "flow/function_keys.h"
#include "game/game.h"
#include "net/link.h"
#include "net/token.h"
#include "net/token_hash.h"
#include "saves/save_file.h"
#include "saves/save_writer.h"
#include "server/clock.h"
#include "server/qr_code.h"
#include "server/room_save_news.h"
#include "turn/prompt_left.h"

namespace server {

namespace {

// Lines beside the board kept for a client that connects later.
constexpr std::size_t kSideLineHistory = 200;
// The colour of the room's own lines beside the board (yellow, as the board's notices).
constexpr int kRoomLineColour = 6;
// Between two waits, frames go at most this often, as a window presents.
constexpr std::int64_t kPresentIntervalMs = 16;

// Puts a space before each seat, so {2, 3} gives " 2 3" and can follow a word directly; an empty
// list gives "".
std::string SeatList(const std::vector<int>& seats) {
  std::string text;
  for (const int seat : seats)
    text += " " + std::to_string(seat);
  return text;
}

// A fresh token for each of `count` seats (none where the system has no random bits), drawn
// before a mutex is taken.
std::vector<std::optional<std::string>> NewTokens(int count) {
  std::vector<std::optional<std::string>> tokens;
  for (int i = 0; i < count; ++i)
    tokens.push_back(net::NewToken());
  return tokens;
}

// The sessions a room lets go of, released once its mutex is: the last reference to a session
// closes its socket and gives its connection's slot back.
using Dropped = std::vector<std::shared_ptr<Peer>>;

}  // namespace

// The room's game as a display backend: every call comes from the game's thread.
class Room::Backend : public display::Backend {
 public:
  explicit Backend(Room& room) : room_(room) {}
  std::optional<display::InputEvent> PollEvent() override { return room_.Poll(); }
  display::BlockResult WaitEvent(display::WaitKind kind, int timeout_ms) override {
    // PresentBoards may have kept the last drawing back for the present interval; it must go out
    // before the game blocks, or the clients would answer a board they have not seen.
    room_.Flush();
    return room_.Wait(kind, timeout_ms);
  }
  void Present(const display::BoardSurface& board) override { room_.Present(board); }
  void PresentSeatBoards(std::span<const display::BoardSurface> seats) override {
    room_.PresentBoards(seats);
  }
  std::int64_t NowMs() override { return SteadyMs(); }
  void ReportFatal(const std::string& message) override {
    room_.log_ << "zarubatosu: room game ended by a fault: " << message << "\n";
  }
  // Presents between block points as a window does, so the clients follow the game as it
  // draws (at most every present interval: PresentBoards).
  bool IsInteractive() const override { return true; }
  bool ShowsSideText() const override { return true; }
  void AddSideLine(const display::SideLine& line) override { room_.AddSideLine(line); }

 private:
  Room& room_;
};

// Runs inside the game's own call to its observers, so HoldForSeats blocks the game right at the
// battle's start. in_setup_ is cleared first, as PassHostDutiesLocked picks the host's deputy by
// it from then on.
void Room::SeatHold::AfterOperation(const GameState&, Operation operation) {
  if (operation != Operation::kBattleStart) return;
  room_.in_setup_ = false;
  room_.HoldForSeats();
}

// The setup counts as open again until the next battle start clears it.
void Room::SeatHold::OnReplay(const GameState&) {
  room_.in_setup_ = true;
}

bool Room::HandsWarden::MayOpenHands(const Game&) {
  return room_.MayOpenHands();
}

// Called once the mode has changed: OpenMode 1 already means that the hands are open.
void Room::HandsWarden::OpenModeSwitched(const Game& g) {
  room_.AnnounceLine(g.state.OpenMode == 1 ? "F1: every hand is shown"
                                           : "F1: the hands are closed again");
}

void Room::HandsWarden::ControlSwitched(const Game& g, int seat) {
  const bool computer = g.state.PlayerTable[seat].Control == 0;
  room_.AnnounceLine("F1: seat " + std::to_string(seat) + " is played by " +
                     (computer ? "the computer" : "its person"));
}

// The first seat of the record must be the host's, since claims_.front() is taken for the host
// throughout. queue_ and host_duties_ keep pointers to claims, so claims_ must not move its
// elements when it grows.
Room::Room(const Settings& settings, GameRunner runner, LinkBase base, RoomRecord record,
           std::optional<SavedGame> saved, FileIdentity saved_identity, std::ostream& log,
           SaveWriter* writer)
    : settings_(settings),
      runner_(std::move(runner)),
      base_(std::move(base)),
      id_(record.id),
      computers_(record.computers),
      log_(log),
      writer_(writer),
      saved_(std::move(saved)),
      saved_identity_(saved_identity),
      backend_(std::make_unique<Backend>(*this)),
      watch_token_hash_(record.watch_token_hash) {
  for (const SeatRecord& seat : record.seats) {
    Claim& claim = claims_.emplace_back();
    claim.seat = seat.seat;
    claim.host = seat.host;
    claim.token_hash = seat.token_hash;
    claim.taken = seat.taken;
    claim.stand_in = seat.stand_in;
    // Nobody is connected yet, so every seat gets the whole grace period from now before the
    // computer may stand in.
    claim.away_since = SteadyMs();
    // Only a seat nobody had taken was stored with its invitation. A taken seat comes back with
    // its hash alone: its person's old link still matches, but the host gets no link for it until
    // Relink makes one.
    if (!seat.invitation.empty()) Invite(claim, seat.invitation);
  }
  empty_since_ = SteadyMs();
  // Starting with the host keeps PassHostDutiesLocked from announcing a change while the duties
  // stay where they began.
  host_duties_ = &claims_.front();
  if (writer_ != nullptr) {
    save_news_ = std::make_shared<RoomSaveNews>([this] { wake_.NotifyAll(); });
    save_ = std::make_unique<SaveFile>(RoomGamePath(settings_.state_dir, id_), log_, writer_,
                                       save_news_);
    // Without its claim on the save file the room plays on but keeps no files: with writer_ null,
    // KeepRecordLocked and RemoveFiles return at once.
    if (!save_->Claim()) {
      save_.reset();
      writer_ = nullptr;
    }
  }
}

// The game's thread uses the members, so it is joined before they go. The files stay, so that the
// room can be taken up again. StopWaking is needed because the callback given to RoomSaveNews
// holds `this`.
Room::~Room() {
  if (thread_.joinable()) Stop(true);
  // The writer may hear of the room's files after the room is gone.
  if (save_news_) save_news_->StopWaking();
}

std::int64_t Room::Now() const {
  return SteadyMs();
}

void Room::Start() {
  {
    const MutexLock lock(mutex_);
    KeepRecordLocked();
  }
  thread_ = std::thread([this] { Run(); });
}

// The flags are set under the mutex so that a wait either sees them before it sleeps or is woken
// by the notify. Wait and Poll then answer kClose, and HoldForSeats throws ProgramEnd. The join is
// skipped on the room's own thread, which cannot join itself.
void Room::Stop(bool keep_files) {
  {
    const MutexLock lock(mutex_);
    stopping_ = true;
    keep_files_ = keep_files;
  }
  wake_.NotifyAll();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::optional<std::int64_t> Room::EmptySince() const {
  const MutexLock lock(mutex_);
  return empty_since_;
}

RoomProbe Room::Probe() const {
  const MutexLock lock(mutex_);
  return probe_;
}

// --- the game's thread ----------------------------------------------------------------------

void Room::Run() {
  // Returns only when the game is over, whether it ended by itself or through Stop; the rest of
  // Run tells the two apart by stopping_.
  const int status = RunGame();
  bool remove = true;
  // Declared outside the locked block, so that the last references to the sessions go only after
  // the mutex is released.
  Dropped dropped;
  {
    const MutexLock lock(mutex_);
    // Lines the game wrote last must reach the clients before the Ended message. A room that is
    // being stopped sends neither, as its game has not ended for its players.
    if (!stopping_) SendHeldLinesLocked();
    const std::string ended = net::ServerMessageText(net::Ended{status});
    for (Claim& claim : claims_) {
      if (claim.peer && !stopping_) {
        claim.peer->SendText(ended);
        claim.peer->CloseWhenSent();
      }
      dropped.push_back(std::move(claim.peer));
    }
    ReleaseWatchersLocked(stopping_ ? "" : ended, dropped);
    queue_.clear();
    // Read under the same lock that sets stopping_: from here on Attach refuses with "the room is
    // closing".
    remove = !keep_files_;
    stopping_ = true;
  }
  if (remove) RemoveFiles();
  // Set last, once the removals are handed over: after it this thread touches no member of the
  // room.
  finished_ = true;
}

int Room::RunGame() {
  // The hooks are set before the flow starts, so that no operation, save or F1 switch passes
  // without them. game_ and board_ stay null until here, which is why the methods that may run
  // earlier test them.
  const GameBody body = [this](Game& g, std::optional<std::int64_t> seed) {
    game_ = &g;
    board_ = &g.screen.Board();
    // Each seat's client sees its own board, which shows only the cards that seat may see.
    KeepSeatBoards(g, display::kMaxSeatBoards);
    // Each client's delta then looks only where its board changed.
    g.screen.RecordDamage();
    // Whoever watched the game already hears each operation first, then the seat hold.
    observers_ = ObserverList();
    if (g.observer != nullptr) observers_.Add(*g.observer);
    observers_.Add(seat_hold_);
    g.observer = &observers_;
    // Null when the room keeps no files. RemoveFiles frees save_ only after the runner has
    // returned, so the game's pointer stays valid while it plays.
    g.keeper = save_.get();
    g.function_key_warden = &hands_warden_;
    in_setup_ = !saved_;
    // A new game must not come back from ProgramFlow: the lines below are for a resumed game and
    // dereference saved_.
    if (!saved_) ProgramFlow(g, seed);
    if (save_) save_->GoOnFrom(saved_identity_);
    ResumeFlow(g, *saved_);
  };
  // An exception that left the thread's function would end the whole server, so a fault becomes
  // status 1, which Run passes to the clients in Ended.
  try {
    return runner_(*backend_, computers_, body);
  } catch (const std::exception& fault) {
    log_ << "zarubatosu: room game ended by a fault: " << fault.what() << "\n";
    return 1;
  } catch (const PromptLeft&) {
    log_ << "zarubatosu: room game ended by a fault: a prompt was left where the computer "
            "could not take it up\n";
    return 1;
  }
}

// Blocks until a seat that may answer has sent something, the time runs out or the room stops.
// Seats whose person is away go to the computer first; when the open prompt is such a seat's,
// PromptLeft unwinds it so that the computer can take it up. While switching_ is set this is
// skipped, as the drawing of a switch may wait here again.
display::BlockResult Room::Wait(display::WaitKind kind, int timeout_ms) {
  if (!switching_) {
    SwitchStandIns();
    bool leave = false;
    {
      const MutexLock lock(mutex_);
      leave = game_ != nullptr && LeavesPrompt(*game_, kind, StandInSeatsLocked());
    }
    if (leave) throw PromptLeft{};
  }
  MutexLock lock(mutex_);
  // Fixed once, so that being woken for service or for a refused input does not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  probe_.waiting = kind;
  ++probe_.waits;
  for (;;) {
    // Tested first in every round, so that a stop wins over input still in the queue.
    if (stopping_) {
      probe_.waiting.reset();
      return {display::EventOf(display::InputEvent::Type::kClose), false};
    }
    TellSaveNewsLocked();
    if (service_) ServiceLocked();
    // Worked out anew in each round, since a client may have come or gone while the mutex was
    // released in the wait.
    const unsigned held = HeldSeatsLocked();
    const Claim* host_duties = PassHostDutiesLocked();
    // A pause takes the host's F-keys only (Poll hands them over); what else was sent waits
    // for the next wait that asks for an answer.
    while (kind != display::WaitKind::kPause && !queue_.empty()) {
      // Taken off the queue before it is judged: what MayAnswer refuses is dropped, so a key from
      // a seat that was not asked cannot answer a later prompt.
      const Queued queued = std::move(queue_.front());
      queue_.pop_front();
      const Sender sender{queued.claim->seat, queued.claim == host_duties};
      if (MayAnswer(*game_, kind, queued.event, sender, held)) {
        ++probe_.taken;
        probe_.waiting.reset();
        return {queued.event, false};
      }
    }
    if (kind == display::WaitKind::kPause) {
      // Poll locks the mutex itself, so it must be free for the call.
      lock.Unlock();
      std::optional<display::InputEvent> key = Poll();
      lock.Lock();
      if (key) {
        probe_.waiting.reset();
        return {key, false};
      }
    }
    // At the deadline a request for service or a stop that has just come in still gets one more
    // round; only then does the time count as run out.
    if (!wake_.WaitUntil(mutex_, deadline) && !service_ && !stopping_) {
      probe_.waiting.reset();
      // With nobody present the computer answers what is the host's, a wait's time later.
      if (PassHostDutiesLocked() == nullptr && game_ != nullptr)
        return {ComputersAnswer(*game_, kind), false};
      // An empty result tells the game that the time ran out without an answer.
      return {};
    }
  }
}

std::optional<display::InputEvent> Room::Poll() {
  if (switching_) return std::nullopt;
  const MutexLock lock(mutex_);
  if (stopping_) return display::EventOf(display::InputEvent::Type::kClose);
  if (service_) ServiceLocked();
  // The host's F-keys reach the game while it draws, as a window's do; the rest waits for the
  // game's next wait, which takes it only from the seat it asks.
  const Claim* host_duties = PassHostDutiesLocked();
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->event.type == display::InputEvent::Type::kFunctionKey && it->claim == host_duties) {
      const display::InputEvent event = it->event;
      queue_.erase(it);
      ++probe_.taken;
      return event;
    }
  }
  return std::nullopt;
}

// An empty span still counts as a drawing: FrameOfLocked then encodes board_ for every claim.
void Room::Present(const display::BoardSurface&) {
  // The seats' boards follow at once (PresentSeatBoards), and with them every client's.
  if (game_ == nullptr || game_->screen.SeatBoardCount() == 0) PresentBoards({});
}

void Room::PresentBoards(std::span<const display::BoardSurface> seats) {
  // Only the span is kept, so the boards must live until the next Flush. With frames sent at 1000
  // ms, a drawing at 1010 stays here and one at 1016 goes out; a later drawing replaces a held
  // one, and WaitEvent sends what is left.
  presented_ = seats;
  // The first drawing after a wait goes at once, when the frames before it are a present
  // interval old: it answers a click, and the game may think long before it draws again.
  if (SteadyMs() - frames_sent_ms_ >= kPresentIntervalMs) Flush();
}

// Here nullopt means that nothing was drawn since the last flush, while an empty span is a drawing
// without seat boards. Only a flush with a drawing restarts the present interval, so lines alone
// never delay the next frame.
void Room::Flush() {
  const std::optional<std::span<const display::BoardSurface>> seats = presented_;
  presented_.reset();
  SendFlush(seats);
  if (seats) frames_sent_ms_ = SteadyMs();
}

// Hands each client its lines and its frame in one Send, lines first, so that the text written
// before a drawing is there when the drawing shows.
void Room::SendFlush(std::optional<std::span<const display::BoardSurface>> seats) {
  const MutexLock lock(mutex_);
  const std::string lines = TakeHeldLinesLocked();
  if (seats || !lines.empty()) {
    for (Claim& claim : claims_) {
      if (!claim.peer) continue;
      std::vector<Outgoing> messages;
      if (!lines.empty()) messages.push_back(Outgoing{false, lines});
      if (seats) {
        if (std::optional<net::Frame> frame = FrameOfLocked(claim, *seats))
          messages.push_back(Outgoing{true, std::string(frame->begin(), frame->end())});
      }
      if (!messages.empty()) claim.peer->Send(std::move(messages));
    }
  }
  if (!lines.empty()) SendToWatchersLocked(lines);
  // kWatcherBoard counts from 1 as seats do, hence the index one lower; with fewer boards than
  // that the watchers get no frame here.
  if (seats && seats->size() >= static_cast<std::size_t>(display::kWatcherBoard))
    SendWatcherBoardsLocked((*seats)[display::kWatcherBoard - 1]);
  if (service_) ServiceLocked();
}

// Returns nullopt when there is nothing to send. A client that has just joined, or whose encoder
// is gone, has no board a delta could build on and gets a whole one. With four boards, seat 3
// reads seats[2], while a host without a seat (0) reads the shared board.
std::optional<net::Frame> Room::FrameOfLocked(Claim& claim,
                                              std::span<const display::BoardSurface> seats) {
  if (claim.needs_whole || !claim.encoder) return WholeLocked(claim);
  const bool own = claim.seat >= 1 && claim.seat <= static_cast<int>(seats.size());
  const display::BoardSurface& board = own ? seats[claim.seat - 1] : *board_;
  std::optional<net::Frame> delta = claim.encoder->Delta(board);
  if (delta) WatchFrameLocked(claim, own ? claim.seat : 0);
  return delta;
}

// Must choose as FrameOfLocked does: a client's whole board and the deltas after it come from one
// encoder and have to show the same board.
const display::BoardSurface& Room::BoardOfLocked(const Claim& claim) const {
  const display::Runtime& screen = game_->screen;
  if (claim.seat >= 1 && claim.seat <= screen.SeatBoardCount()) return screen.SeatBoard(claim.seat);
  return *board_;
}

void Room::AddSideLine(const display::SideLine& line) {
  const MutexLock lock(mutex_);
  AddLineLocked(line);
}

// Sends at once instead of waiting for a flush. The game's held lines go in the same message ahead
// of it, so the order of writing is kept.
void Room::AddRoomLineLocked(const std::string& text, int colour) {
  AddLineLocked(display::SideLine{display::SideRun{text, colour}});
  SendHeldLinesLocked();
}

// Adds the line to the history and to the held lines together, so held_lines_ is always the tail
// of side_lines_; SentHistoryLocked counts on that. The 201st line pushes the oldest out of the
// history.
void Room::AddLineLocked(const display::SideLine& line) {
  if (settings_.watch.line) settings_.watch.line(line);
  side_lines_.push_back(line);
  if (side_lines_.size() > kSideLineHistory) side_lines_.pop_front();
  held_lines_.push_back(line);
  // No more lines in one message than the history a joining client gets, which the clients'
  // limit on a message's size allows.
  if (held_lines_.size() >= kSideLineHistory) SendHeldLinesLocked();
}

// With 50 lines in the history and 3 of them held, a joining client gets the first 47 here and the
// other 3 with the next flush, so none comes twice.
std::string Room::SentHistoryLocked() const {
  // The lines held for the next flush come then, to a client that joins now as to the others.
  const auto sent_end = side_lines_.end() - static_cast<std::ptrdiff_t>(held_lines_.size());
  if (side_lines_.begin() == sent_end) return "";
  return net::ServerMessageText(
      net::SideLines{std::vector<display::SideLine>(side_lines_.begin(), sent_end)});
}

std::string Room::TakeHeldLinesLocked() {
  if (held_lines_.empty()) return "";
  const std::string message = net::ServerMessageText(net::SideLines{std::move(held_lines_)});
  // A vector that was moved from holds no promised content; clearing it makes it surely empty for
  // the next line.
  held_lines_.clear();
  return message;
}

void Room::SendHeldLinesLocked() {
  const std::string message = TakeHeldLinesLocked();
  if (message.empty()) return;
  for (Claim& claim : claims_) {
    if (claim.peer) claim.peer->SendText(message);
  }
  SendToWatchersLocked(message);
}

// News of the save files is for the host alone, so it goes past side_lines_ and the watchers.
// host_lines_ keeps the latest 200 lines, which Attach sends to a host that connects again.
void Room::TellSaveNewsLocked() {
  if (!save_news_) return;
  const Language language = game_ != nullptr ? game_->language : Language::kEnglish;
  const std::vector<display::SideLine> lines = save_news_->TakeLines(language);
  if (lines.empty()) return;
  host_lines_.insert(host_lines_.end(), lines.begin(), lines.end());
  while (host_lines_.size() > kSideLineHistory)
    host_lines_.pop_front();
  Claim& host = claims_.front();
  if (host.peer) host.peer->SendText(net::ServerMessageText(net::SideLines{lines}));
}

// Keeps the game at the battle's start until every claimed person seat has been taken once. The
// tokens, one for each player at most, are drawn before the lock, and the log is written between
// the two locked parts.
void Room::HoldForSeats() {
  std::vector<std::optional<std::string>> tokens = NewTokens(game_->state.PlayerCount);
  const std::optional<std::string> watch_token = net::NewToken();
  std::vector<int> unlinked;
  {
    const MutexLock lock(mutex_);
    MakeWatchLinkLocked(watch_token);
    unlinked = ClaimPersonSeatsLocked(tokens);
    seats_changed_ = true;
    ServiceLocked();
  }
  for (const int seat : unlinked)
    log_ << "zarubatosu: no random bits for a seat's token: seat " << seat << " has no link\n";
  MutexLock lock(mutex_);
  // Read after locking again, since a seat may have been taken in between. With nobody awaited the
  // game goes on and the queue is left as it is.
  std::vector<int> waiting_for = AwaitedSeatsLocked();
  if (waiting_for.empty()) return;
  AddRoomLineLocked("awaited" + SeatList(waiting_for), kRoomLineColour);
  probe_.held = true;
  while (!waiting_for.empty()) {
    if (stopping_) {
      probe_.held = false;
      // Unwinds the game from inside the observer's call, as there is no prompt here that could be
      // given kClose.
      throw display::ProgramEnd{0};
    }
    TellSaveNewsLocked();
    if (service_) ServiceLocked();
    // Waits without a time limit, so whatever changes seats, stops the room or brings save news
    // has to notify wake_.
    wake_.Wait(mutex_);
    const std::vector<int> now_waiting = AwaitedSeatsLocked();
    if (now_waiting != waiting_for && !now_waiting.empty())
      AddRoomLineLocked("awaited" + SeatList(now_waiting), kRoomLineColour);
    waiting_for = now_waiting;
  }
  probe_.held = false;
  // What was sent while the battle waited was for no prompt.
  queue_.clear();
}

// Never waits for the answers: the first request asks and is refused, and the host has to ask
// again once all have agreed. Agreements already given still count then. A granted request clears
// them, so the next one starts from nothing; with no other claimed seat it is granted at once.
bool Room::MayOpenHands() {
  const MutexLock lock(mutex_);
  const std::vector<int> unagreed = UnagreedSeatsLocked();
  if (unagreed.empty()) {
    hands_asked_ = false;
    hands_agreed_ = 0;
    return true;
  }
  hands_asked_ = true;
  AddRoomLineLocked(
      "F1: the host asks to show every hand; seats" + SeatList(unagreed) + ": type 9 to agree",
      kRoomLineColour);
  return false;
}

std::vector<int> Room::UnagreedSeatsLocked() const {
  std::vector<int> seats;
  for (const Claim& claim : claims_) {
    // Bit p stands for seat p: with seats 2 and 3 agreed hands_agreed_ is 12 (binary 1100). Seats
    // whose person is away are asked as well.
    if (!claim.host && claim.seat > 0 && (hands_agreed_ >> claim.seat & 1u) == 0)
      seats.push_back(claim.seat);
  }
  return seats;
}

// True means that the key was an agreement and must not be queued too, or the same 9 would also
// answer a prompt.
bool Room::TakeAgreementLocked(const Claim& claim, const display::InputEvent& event) {
  if (!hands_asked_ || claim.host || claim.seat < 1 ||
      event.type != display::InputEvent::Type::kKeys || event.keys != std::vector<std::string>{"9"})
    return false;
  hands_agreed_ |= 1u << claim.seat;
  const std::vector<int> unagreed = UnagreedSeatsLocked();
  AddRoomLineLocked("seat " + std::to_string(claim.seat) + " agrees to show every hand" +
                        (unagreed.empty() ? "; the host's F1 9 shows them"
                                          : "; awaiting seats" + SeatList(unagreed)),
                    kRoomLineColour);
  return true;
}

void Room::AnnounceLine(const std::string& text) {
  const MutexLock lock(mutex_);
  AddRoomLineLocked(text, kRoomLineColour);
}

// `taken` stays set when a person disconnects, so somebody who is only away is not awaited; Relink
// clears it and the seat is awaited again.
std::vector<int> Room::AwaitedSeatsLocked() const {
  std::vector<int> seats;
  for (const Claim& claim : claims_) {
    if (claim.seat > 0 && !claim.taken) seats.push_back(claim.seat);
  }
  return seats;
}

// Gives seats to the computer, or back, only while the game has F1 enabled, since the switch is
// the one F1 makes. With a grace of 30000 ms, a seat left at 10000 is handed over at 40000 or at
// the first wait after that.
void Room::SwitchStandIns() {
  if (game_ == nullptr || !game_->screen.FunctionKeyEnabled(1)) return;
  GameState& state = game_->state;
  std::vector<int> switched;
  {
    const MutexLock lock(mutex_);
    const std::int64_t now = Now();
    std::vector<int> given, taken_back;
    for (Claim& claim : claims_) {
      if (claim.seat < 1 || claim.seat > state.PlayerCount) continue;
      const int control = state.PlayerTable[claim.seat].Control;
      // A seat already under the computer's control is not marked, so its person's return does not
      // change what F1 had set.
      if (!claim.peer && !claim.stand_in && control == 1 &&
          now - claim.away_since >= settings_.grace_ms) {
        claim.stand_in = true;
        given.push_back(claim.seat);
      } else if (claim.peer && claim.stand_in) {
        claim.stand_in = false;
        // SwitchControl is told no target and turns the control round. A seat that F1 has already
        // given back to its person must be left out, or it would go to the computer.
        if (control == 0) taken_back.push_back(claim.seat);
      }
    }
    if (given.empty() && taken_back.empty()) return;
    if (!given.empty()) AddRoomLineLocked("stand-in" + SeatList(given), kRoomLineColour);
    if (!taken_back.empty()) AddRoomLineLocked("back" + SeatList(taken_back), kRoomLineColour);
    seats_changed_ = true;
    service_ = true;
    KeepRecordLocked();
    switched = given;
    switched.insert(switched.end(), taken_back.begin(), taken_back.end());
  }
  // As F1 switches a seat (its Control and its label on the board). The drawing pumps, which
  // must hand over nothing meanwhile.
  switching_ = true;
  // Outside the mutex, because the drawing comes back through Poll and Present, which lock it
  // themselves.
  for (const int seat : switched)
    SwitchControl(*game_, seat);
  switching_ = false;
}

// For the game's thread only, as it reads the boards and the state. Clearing service_ under the
// mutex loses nothing: a request made after the lock is released sets it again.
void Room::ServiceLocked() {
  service_ = false;
  // A whole board shows the game as it stands, so the lines written before it go first.
  const auto fresh = [](const Claim& claim) { return claim.peer && claim.needs_whole; };
  if (std::ranges::any_of(claims_, fresh)) SendHeldLinesLocked();
  for (Claim& claim : claims_) {
    if (claim.peer && claim.needs_whole) SendWholeLocked(claim);
  }
  SendWatchersWholeLocked();
  if (seats_changed_) SendSeatsLocked();
}

void Room::SendWholeLocked(Claim& claim) {
  if (const std::optional<net::Frame> whole = WholeLocked(claim)) claim.peer->SendBinary(*whole);
}

std::optional<net::Frame> Room::WholeLocked(Claim& claim) {
  // Before the game has a board nothing is sent and needs_whole stays set, so the first flush with
  // a drawing sends the whole board.
  if (board_ == nullptr) return std::nullopt;
  // A new encoder for each whole board, so that the following deltas build on what this client has
  // been sent and on nothing older.
  claim.encoder = std::make_unique<net::BoardEncoder>();
  const display::BoardSurface& board = BoardOfLocked(claim);
  net::Frame whole = claim.encoder->Whole(board);
  WatchFrameLocked(claim, &board == board_ ? 0 : claim.seat);
  claim.needs_whole = false;
  return whole;
}

void Room::WatchFrameLocked(const Claim& claim, int board_seat) {
  if (settings_.watch.frame)
    settings_.watch.frame(claim.seat, board_seat, claim.encoder->Sequence());
}

void Room::SendSeatsLocked() {
  seats_changed_ = false;
  if (game_ == nullptr) return;
  const GameState& state = game_->state;
  net::Seats seats;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    const Claim* holder = nullptr;
    for (const Claim& claim : claims_) {
      if (claim.seat == p) holder = &claim;
    }
    net::SeatStatus status{p, net::SeatKind::kComputer, net::SeatState::kHere};
    if (holder != nullptr && holder->stand_in) {
      status = {p, net::SeatKind::kPerson, net::SeatState::kStandIn};
    } else if (state.PlayerTable[p].Control == 1) {
      status.kind = net::SeatKind::kPerson;
      if (holder == nullptr || !holder->taken) {
        status.state = net::SeatState::kAwaited;
      } else if (!holder->peer) {
        status.state = net::SeatState::kAway;
      }
    }
    seats.seats.push_back(status);
  }
  const std::string text = net::ServerMessageText(seats);
  for (Claim& claim : claims_) {
    if (claim.peer) claim.peer->SendText(text);
  }
  SendToWatchersLocked(text);
}

// Goes to the host alone, since each link carries the token that opens its seat.
void Room::SendLinksLocked() {
  Claim& host = claims_.front();
  if (!host.peer) return;
  net::Links links;
  for (const Claim& claim : claims_) {
    if (!claim.host && !claim.link.empty())
      links.links.push_back({claim.seat, claim.link, claim.qr});
  }
  if (std::optional<net::Invitation> watch = WatchInvitationLocked()) links.links.push_back(*watch);
  host.peer->SendText(net::ServerMessageText(links));
}

// Gives every person seat without a claim to the host or to a new claim with a link. With persons
// at seats 2 and 4 and a host that has no seat yet, the host gets 2 and seat 4 a new claim. Seats
// claimed at an earlier battle start are kept. Returns the seats for which there was no token.
std::vector<int> Room::ClaimPersonSeatsLocked(std::vector<std::optional<std::string>>& tokens) {
  const GameState& state = game_->state;
  Claim& host = claims_.front();
  bool changed = false;
  std::vector<int> unlinked;
  for (int p = 1; p <= state.PlayerCount; ++p) {
    if (state.PlayerTable[p].Control != 1) continue;
    bool claimed = false;
    for (const Claim& claim : claims_) {
      claimed = claimed || claim.seat == p;
    }
    if (claimed) continue;
    if (host.seat == 0) {
      // The host takes the lowest person seat; its link names that seat from now on.
      host.seat = p;
      // The host's client still has the link that names seat 1; a second welcome gives it the link
      // with its real seat. That needs the plain token, which host_token_ keeps just until now, as
      // the claim holds only its hash.
      if (host.peer && !host_token_.empty()) WelcomeLocked(host, host_token_);
      host_token_.clear();
      changed = true;
      continue;
    }
    const std::optional<std::string> token = tokens.empty() ? std::nullopt : tokens.back();
    if (!tokens.empty()) tokens.pop_back();
    // Without a token the seat gets no claim, so AwaitedSeatsLocked leaves it out and the battle
    // does not wait for it.
    if (!token) {
      unlinked.push_back(p);
      continue;
    }
    Claim& claim = claims_.emplace_back();
    claim.seat = p;
    claim.token_hash = net::TokenHash(*token);
    Invite(claim, *token);
    claim.away_since = Now();
    changed = true;
  }
  if (!changed) return unlinked;
  SendLinksLocked();
  KeepRecordLocked();
  return unlinked;
}

unsigned Room::HeldSeatsLocked() const {
  // Bit p stands for seat p: claims on seats 1 and 3 give 10 (binary 1010). A host without a seat
  // adds no bit.
  unsigned held = 0;
  for (const Claim& claim : claims_) {
    if (claim.seat > 0) held |= 1u << claim.seat;
  }
  return held;
}

unsigned Room::StandInSeatsLocked() const {
  unsigned stand_ins = 0;
  for (const Claim& claim : claims_) {
    if (claim.seat > 0 && claim.stand_in) stand_ins |= 1u << claim.seat;
  }
  return stand_ins;
}

// Decides anew who has the host's duties and announces a change to a seat. A host that drops out
// keeps them formally until its grace period is over, so a short break need not move them. Null
// means that nobody present has them; Wait then lets the computer answer.
const Room::Claim* Room::PassHostDutiesLocked() {
  const Claim& host = claims_.front();
  unsigned present = 0;
  for (const Claim& claim : claims_) {
    if (claim.seat > 0 && claim.peer) present |= 1u << claim.seat;
  }
  const HostPresence presence{host.peer != nullptr,
                              !host.peer && Now() - host.away_since >= settings_.grace_ms};
  const int duties = HostDuties(presence, in_setup_, present);
  const Claim* now = duties == kHostItself ? &host : nullptr;
  for (const Claim& claim : claims_) {
    if (duties > 0 && claim.seat == duties) now = &claim;
  }
  if (now != host_duties_ && now != nullptr && now->seat > 0)
    AddRoomLineLocked("host " + std::to_string(now->seat), kRoomLineColour);
  host_duties_ = now;
  return now;
}

// --- the connections' threads ----------------------------------------------------------------

std::string Room::LinkOf(int seat, const std::string& token) const {
  return net::LinkText(net::SeatLink{base_.tls, base_.host, base_.port, id_, seat, token});
}

// claim.seat must be set before this call, as the link names it. The plain token stays in the
// claim so that KeepRecordLocked can store it until the seat is taken.
void Room::Invite(Claim& claim, const std::string& token) const {
  claim.token = token;
  claim.link = LinkOf(claim.seat, token);
  claim.qr = QrModules(claim.link);
}

void Room::WelcomeLocked(Claim& claim, const std::string& token) {
  // Before the setup the host's link names seat 1, which no other person can hold: the host
  // takes the lowest person seat.
  const int seat = claim.seat == 0 ? 1 : claim.seat;
  claim.peer->SendText(net::ServerMessageText(WelcomeOf(seat, claim.host, token)));
}

net::Welcome Room::WelcomeOf(int seat, bool host, const std::string& token) const {
  // Whole seconds, rounded down: 90500 ms gives 90. The limit is applied before the cast, which
  // keeps the value within an int.
  const auto idle_s = std::min<std::int64_t>(settings_.room_idle_ms / 1000, net::kRoomIdleLimit);
  return net::Welcome{id_, seat, host, LinkOf(seat, token), static_cast<int>(idle_s)};
}

void Room::AttachHost(const std::shared_ptr<Peer>& peer, const std::string& token) {
  {
    // Checks no token and sends an earlier peer no word, so it is for a room whose host has no
    // connection yet; a returning host comes through Attach.
    const MutexLock lock(mutex_);
    Claim& host = claims_.front();
    host.peer = peer;
    host.taken = true;
    host.needs_whole = true;
    host_token_ = token;
    empty_since_.reset();
    WelcomeLocked(host, token);
    service_ = true;
  }
  wake_.NotifyAll();
}

// Null for a peer that holds no seat, such as a watcher or one whose seat was taken over. `peer`
// must not be null itself, as it would match the first claim without a connection.
Room::Claim* Room::ClaimOfLocked(const Peer* peer) {
  for (Claim& claim : claims_) {
    if (claim.peer.get() == peer) return &claim;
  }
  return nullptr;
}

// Returns "" on success, otherwise the reason for the refusal. The welcome, the history and the
// links are sent here; the board and the seat list follow from the game's thread, which service_
// asks for them.
std::string Room::Attach(const std::shared_ptr<Peer>& peer, int seat, const std::string& token) {
  if (seat == net::kWatchSeat) return AttachWatcher(peer, token);
  Dropped dropped;
  {
    const MutexLock lock(mutex_);
    if (stopping_) return "the room is closing";
    Claim* claim = nullptr;
    for (Claim& candidate : claims_) {
      if (candidate.seat == seat) claim = &candidate;
    }
    // The host's first link names seat 1, which stays the host's when it is no other person's.
    if (claim == nullptr && seat == 1) claim = &claims_.front();
    if (claim == nullptr || !net::TokenMatchesHash(token, claim->token_hash))
      return "the link does not hold that seat of this room";
    // The newest connection with the right token wins. With its pointer moved out of the claim,
    // the old peer's later Detach finds no seat and cannot disconnect the new one.
    if (claim->peer) {
      claim->peer->Refuse("the seat was taken by another connection");
      dropped.push_back(std::move(claim->peer));
    }
    const bool first = !claim->taken;
    claim->peer = peer;
    claim->taken = true;
    claim->needs_whole = true;
    if (claim->host && claim->seat == 0) host_token_ = token;
    empty_since_.reset();
    WelcomeLocked(*claim, token);
    if (const std::string history = SentHistoryLocked(); !history.empty()) peer->SendText(history);
    if (claim->host && !host_lines_.empty()) {
      peer->SendText(net::ServerMessageText(
          net::SideLines{std::vector<display::SideLine>(host_lines_.begin(), host_lines_.end())}));
    }
    if (claim->host) SendLinksLocked();
    // The first use of a link rewrites the record, which drops the plain token from the file.
    if (first) KeepRecordLocked();
    seats_changed_ = true;
    service_ = true;
  }
  wake_.NotifyAll();
  return "";
}

// The claim stays taken, so the person can return with the same link; away_since starts the grace
// period that SwitchStandIns and PassHostDutiesLocked measure. Watchers do not count when the room
// is judged empty.
void Room::Detach(const Peer* peer) {
  Dropped dropped;
  {
    const MutexLock lock(mutex_);
    Claim* claim = ClaimOfLocked(peer);
    if (claim == nullptr) {
      DetachWatcherLocked(peer, dropped);
      return;
    }
    dropped.push_back(std::move(claim->peer));
    claim->encoder.reset();
    claim->away_since = Now();
    bool anyone = false;
    for (const Claim& other : claims_) {
      anyone = anyone || other.peer != nullptr;
    }
    if (!anyone) empty_since_ = Now();
    seats_changed_ = true;
    service_ = true;
  }
  wake_.NotifyAll();
}

void Room::Input(const Peer* peer, const display::InputEvent& event) {
  {
    const MutexLock lock(mutex_);
    Claim* claim = ClaimOfLocked(peer);
    if (claim == nullptr || TakeAgreementLocked(*claim, event)) return;
    // A full queue drops the newest input without an answer, so a client that sends much cannot
    // make the queue grow.
    if (queue_.size() >= settings_.limits.input_queue) return;
    queue_.push_back({claim, event});
  }
  wake_.NotifyAll();
}

std::string Room::Relink(const Peer* peer, int seat) {
  // Drawn before the lock; whether there is one is tested only after the request itself has proved
  // valid.
  const std::optional<std::string> token = net::NewToken();
  Dropped dropped;
  {
    const MutexLock lock(mutex_);
    const Claim* asking = ClaimOfLocked(peer);
    if (asking == nullptr || !asking->host) return "only the host may ask for a new link";
    if (seat == net::kWatchSeat) return RenewWatchLinkLocked(token, dropped);
    Claim* claim = nullptr;
    for (Claim& candidate : claims_) {
      if (candidate.seat == seat && !candidate.host) claim = &candidate;
    }
    if (claim == nullptr) return "that seat has no link to renew";
    if (!token) return "the server has no random bits for a new link";
    if (claim->peer) {
      claim->peer->Refuse("the host has given this seat a new link");
      dropped.push_back(std::move(claim->peer));
      claim->encoder.reset();
      claim->away_since = Now();
    }
    // Replacing the hash is what ends the old link: Attach compares every token with it.
    claim->token_hash = net::TokenHash(*token);
    Invite(*claim, *token);
    // Cleared before the record is written, so that the file keeps the new invitation until
    // somebody uses it. A battle still held at its start waits for this seat again.
    claim->taken = false;
    SendLinksLocked();
    KeepRecordLocked();
    seats_changed_ = true;
    service_ = true;
  }
  wake_.NotifyAll();
  return "";
}

// --- files ------------------------------------------------------------------------------------

void Room::KeepRecordLocked() {
  // Each call writes the whole record anew, so any change to a claim that must outlive the server
  // has to be followed by one.
  if (writer_ == nullptr) return;
  RoomRecord record;
  record.id = id_;
  record.base = base_;
  record.watch_token_hash = watch_token_hash_;
  record.computers = computers_;
  for (const Claim& claim : claims_) {
    // Once the seat is taken its token is its person's alone: the file keeps only its hash.
    const std::string invitation = claim.taken ? "" : claim.token;
    record.seats.push_back(
        {claim.seat, claim.host, claim.token_hash, claim.taken, claim.stand_in, invitation});
  }
  writer_->Write(RoomFilePath(settings_.state_dir, id_), RoomRecordJson(record), save_news_);
}

void Room::RemoveFiles() {
  if (writer_ == nullptr) return;
  // The save file object goes before its file is removed. This runs after RunGame has returned,
  // when no game uses it as its keeper any more.
  save_.reset();
  // Through the writer, after whatever it still holds for the room: nothing comes back later.
  const std::string game = RoomGamePath(settings_.state_dir, id_);
  writer_->Remove(game);
  writer_->Remove(RoomFilePath(settings_.state_dir, id_));
  std::error_code error;
  // The overload with an error code does not throw, so a lock file that is already gone does no
  // harm here.
  std::filesystem::remove(LockPath(game), error);
}

}  // namespace server
