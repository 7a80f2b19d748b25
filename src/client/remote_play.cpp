#include "client/remote_play.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "client/room_screen.h"
#include "client/text_colours.h"
#include "common/message_text.h"

namespace client {

namespace {

// The state of the loop between two waits.
class RemoteLoop {
 public:
  RemoteLoop(display::Backend& backend, Connector& connector, Session& session,
             const Welcomed& welcomed, const Invited& invited)
      : backend_(backend),
        connector_(connector),
        session_(session),
        welcomed_(welcomed),
        invited_(invited) {}

  // Runs to the end; the status as PlayRemote gives it.
  int Run(std::ostream& err);

 private:
  void Connect();
  // Takes everything the connection has brought; false once it is gone.
  void TakeArrivals();
  void Take(ChannelEvent event);
  void Dropped(const std::string& why);
  void Show();
  // What the board says of the connection; empty once it holds a seat.
  std::string Note() const;
  void Send(const display::InputEvent& event);
  // The new link the host has asked for on the waiting room, if any.
  void SendRelink();
  int WaitMs() const;

  display::Backend& backend_;
  Connector& connector_;
  Session& session_;
  const Welcomed& welcomed_;
  const Invited& invited_;
  std::unique_ptr<Channel> channel_;
  bool opened_ = false;   // this connection has been open
  bool seated_ = false;   // and has had its welcome
  bool closing_ = false;  // and is being closed as useless
  Backoff backoff_;
  std::int64_t retry_at_ = 0;
  RoomScreen screen_;
  bool redraw_ = true;  // what the screen shows changed besides the board
  std::string shown_note_;
  bool ever_seated_ = false;
  int failed_attempts_ = 0;   // before the first welcome
  std::string last_failure_;  // why the last connection went
  std::string given_up_;      // the line of a client that cannot reach its server
};

void RemoteLoop::Connect() {
  session_.Reconnecting();
  opened_ = false;
  seated_ = false;
  closing_ = false;
  channel_ = connector_.Connect();
}

void RemoteLoop::TakeArrivals() {
  // Tested anew for each event, since Take drops the channel when it meets kClosed.
  while (channel_) {
    std::optional<ChannelEvent> event = channel_->Next();
    if (!event) return;
    Take(std::move(*event));
    // closing_ keeps the fault from being reported again for events that still come in before
    // kClosed.
    if (channel_ && !closing_ && !session_.Broken().empty()) {
      closing_ = true;
      // The board can no longer follow this connection: a new one starts from a whole board.
      session_.AddOwnLine(session_.Broken(), kRed);
      channel_->Close();
    }
  }
}

void RemoteLoop::Take(ChannelEvent event) {
  switch (event.kind) {
    case ChannelEvent::Kind::kOpen:
      opened_ = true;
      channel_->Send(session_.HelloText());
      break;
    case ChannelEvent::Kind::kText: {
      const int before = session_.Welcomes();
      const net::Links links_before = session_.CurrentLinks();
      session_.TakeText(event.data);
      redraw_ = true;
      if (invited_ && session_.CurrentLinks() != links_before) invited_(session_.CurrentLinks());
      if (session_.Welcomes() != before) {
        seated_ = true;
        ever_seated_ = true;
        backoff_.Reset();
        if (welcomed_) welcomed_(*session_.Welcome());
      }
      break;
    }
    case ChannelEvent::Kind::kBinary:
      session_.TakeFrame(
          std::span(reinterpret_cast<const std::uint8_t*>(event.data.data()), event.data.size()));
      break;
    case ChannelEvent::Kind::kClosed:
      Dropped(event.data);
      break;
  }
}

void RemoteLoop::Dropped(const std::string& why) {
  channel_.reset();
  seated_ = false;
  redraw_ = true;
  if (session_.RefusedReason() || session_.EndStatus()) return;
  last_failure_ = MessageText(why);
  if (!ever_seated_ && ++failed_attempts_ >= kAttempts) {
    given_up_ = "cannot reach " + MessageText(connector_.Target()) + " after " +
                std::to_string(kAttempts) + " attempts" +
                (last_failure_.empty() ? "" : ": " + last_failure_);
    return;
  }
  const int pause = backoff_.NextMs();
  retry_at_ = backend_.NowMs() + pause;
  std::string line = opened_ ? "The connection is lost" : "The server cannot be reached";
  if (!why.empty()) line += " (" + MessageText(why) + ")";
  line += ": trying again in " + std::to_string(pause / 1000) + "." +
          std::to_string(pause % 1000 / 100) + " s";
  session_.AddOwnLine(std::move(line), kYellow);
}

void RemoteLoop::Show() {
  std::vector<display::SideLine> lines = session_.TakeSideLines();
  const bool changed = session_.TakeBoardChanged();
  for (const display::SideLine& line : lines)
    backend_.AddSideLine(line);
  std::string note = Note();
  if (changed || !lines.empty() || redraw_ || note != shown_note_) {
    redraw_ = false;
    backend_.Present(screen_.Compose(session_, note));
    shown_note_ = std::move(note);
  }
}

std::string RemoteLoop::Note() const {
  const std::string target = MessageText(connector_.Target());
  if (!given_up_.empty()) return given_up_;
  if (seated_) return "";
  if (channel_) {
    return opened_ ? "joining the room at " + target + "..." : "connecting to " + target + "...";
  }
  const std::int64_t left_ms = std::max<std::int64_t>(0, retry_at_ - backend_.NowMs());
  const std::string again = "again in " + std::to_string((left_ms + 999) / 1000) + " s";
  const std::string why = last_failure_.empty() ? "" : " (" + last_failure_ + ")";
  if (ever_seated_) return "connection lost" + why + ", " + again;
  return target + " cannot be reached" + why + ", " + again;
}

void RemoteLoop::Send(const display::InputEvent& event) {
  if (screen_.Take(event, session_, backend_)) {
    redraw_ = true;
    SendRelink();
    return;
  }
  // Input while no seat is connected goes nowhere: the server would not know whose it is.
  if (!channel_ || !seated_) return;
  for (const std::string& message : session_.MessagesFor(event))
    channel_->Send(message);
}

void RemoteLoop::SendRelink() {
  const std::optional<int> seat = screen_.TakeRelink();
  if (seat && channel_ && seated_)
    channel_->Send(net::ClientMessageText(net::ClientMessage{net::Relink{*seat}}));
}

int RemoteLoop::WaitMs() const {
  const int pump = connector_.PumpIntervalMs();
  if (channel_) return pump;
  const std::int64_t until_retry = retry_at_ - backend_.NowMs();
  // Never longer than the pump interval and never negative: with an interval of 15, a retry due in
  // 400 ms gives 15, one due in 6 gives 6, and one overdue gives 0.
  return static_cast<int>(std::clamp<std::int64_t>(until_retry, 0, pump));
}

int RemoteLoop::Run(std::ostream& err) {
  for (;;) {
    if (!channel_ && given_up_.empty() && backend_.NowMs() >= retry_at_) Connect();
    connector_.Pump();
    TakeArrivals();
    Show();
    if (!given_up_.empty()) {
      err << "zarubatosu: " << given_up_ << "\n";
      return kUnreachableStatus;
    }
    if (session_.RefusedReason()) {
      err << "zarubatosu: the server refused this seat: " << MessageText(*session_.RefusedReason())
          << "\n";
      return kRefusedStatus;
    }
    if (session_.EndStatus()) {
      if (channel_) channel_->Close();
      return 0;
    }
    const display::BlockResult waited = backend_.WaitEvent(display::WaitKind::kClick, WaitMs());
    if (!waited.event) {
      if (waited.script_exhausted) return 0;
      continue;
    }
    if (waited.event->type == display::InputEvent::Type::kClose) {
      if (channel_) channel_->Close();
      return 0;
    }
    Send(*waited.event);
  }
}

}  // namespace

int PlayRemote(display::Backend& backend, Connector& connector, Session& session, std::ostream& err,
               const Welcomed& welcomed, const Invited& invited) {
  return RemoteLoop(backend, connector, session, welcomed, invited).Run(err);
}

}  // namespace client
