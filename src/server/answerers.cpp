#include "server/answerers.h"

#include "display/display_runtime.h"
#include "game/game.h"

namespace server {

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
  // A notice in a computer's turn is ended by any person; a click wait there is a prompt the
  // computer took over while it was under way, which the host finishes.
  if (kind == WaitKind::kClickOrKey) return true;
  return sender.host;
}

}  // namespace server
