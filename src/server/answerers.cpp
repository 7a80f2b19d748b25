#include "server/answerers.h"

#include "display/display_runtime.h"
#include "game/game.h"

namespace server {

namespace {

display::InputEvent ClickAt(int x, int y) {
  display::InputEvent click = display::EventOf(display::InputEvent::Type::kClick);
  click.x = x;
  click.y = y;
  return click;
}

}  // namespace

bool MayAnswer(const Game& g, display::WaitKind kind, const display::InputEvent& event,
               const Sender& sender, unsigned held_seats) {
  using Type = display::InputEvent::Type;
  using display::WaitKind;
  if (event.type == Type::kFunctionKey) return sender.host;
  if (event.type == Type::kClose) return false;
  // A pause hands over nothing but the F-keys; a key wait is a dialog of the setup or an F-key.
  if (kind == WaitKind::kPause) return false;
  if (kind == WaitKind::kKey || kind == WaitKind::kInput)
    return sender.host && event.type != Type::kClick;
  if (kind == WaitKind::kClick && event.type != Type::kClick) return false;
  // Outside a battle (the setup, the deal, the victory and the battle's end) the host answers.
  if (!g.screen.FunctionKeyEnabled(1)) return sender.host;
  const GameState& state = g.state;
  const int current = state.CurrentPlayer;
  const bool person =
      current >= 1 && current <= state.PlayerCount && state.PlayerTable[current].Control == 1;
  if (person) return (held_seats >> current & 1u) != 0 ? sender.seat == current : sender.host;
  // A notice in a computer's turn is ended by any person; a click wait there is a prompt F1
  // handed to the computer while it was under way, which the host finishes.
  if (kind == WaitKind::kClickOrKey) return true;
  return sender.host;
}

int HostDuties(const HostPresence& host, bool in_setup, unsigned present_seats) {
  if (host.present || in_setup) return kHostItself;
  for (int seat = 1; seat <= kMaxPlayers; ++seat) {
    if ((present_seats >> seat & 1u) != 0) return seat;
  }
  return host.past_grace ? kComputerForHost : kHostItself;
}

std::optional<display::InputEvent> ComputersAnswer(const Game& g, display::WaitKind kind) {
  using display::WaitKind;
  // Anywhere on the board ends a notice; the end of a game asks with YES and NO only.
  constexpr int kNoticeX = 10, kNoticeY = 10;
  constexpr int kYesX = 585, kYesY = 307;
  if (kind == WaitKind::kClickOrKey) return ClickAt(kNoticeX, kNoticeY);
  if (kind == WaitKind::kClick && !g.screen.FunctionKeyEnabled(1)) return ClickAt(kYesX, kYesY);
  return std::nullopt;
}

bool LeavesPrompt(const Game& g, display::WaitKind kind, unsigned stand_ins) {
  if (kind != display::WaitKind::kClick || !g.screen.FunctionKeyEnabled(1)) return false;
  const GameState& state = g.state;
  const int current = state.CurrentPlayer;
  if (current < 1 || current > state.PlayerCount) return false;
  return state.PlayerTable[current].Control == 0 && (stand_ins >> current & 1u) != 0;
}

}  // namespace server
