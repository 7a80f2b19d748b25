#!/bin/bash
# The game in a real window on a virtual X server: a click on the first setup question reaches
# the game at the right board pixel, and closing the window ends the program with status 0.
# Usage: window_setup.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 50 1280x1024x24 "xdotool" "$@"
game_pid=
cleanup() {
  if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2> /dev/null; then kill -9 "$game_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [[ -f "$work/trace" ]] && { echo "--- trace"; cat "$work/trace"; }
  [[ -f "$work/stderr" ]] && { echo "--- stderr"; cat "$work/stderr"; }
  exit 1
}

# Asks the window to close the way a window manager does, with WM_DELETE_WINDOW; xdotool can
# only destroy a window, which kills its client instead of letting it end.
close_window() {
  python3 - "$1" << 'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, format=32)  # 33: ClientMessage
event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
}

# Waits up to $2 tenths of a second for the trace to contain the line $1.
wait_for_trace() {
  local tries
  for ((tries = 0; tries < $2; ++tries)); do
    grep -qxF -- "$1" "$work/trace" 2> /dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $1 tenths of a second for the game to end; its status goes to $game_status.
wait_for_exit() {
  local tries
  for ((tries = 0; tries < $1; ++tries)); do
    if ! kill -0 "$game_pid" 2> /dev/null; then
      wait "$game_pid"
      game_status=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}


"$bin" --trace "$work/trace" --seed 1 2> "$work/stderr" &
game_pid=$!

window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$game_pid" 2> /dev/null | head -n 1)
[[ -n "$window" ]] || fail "no window appeared within 10 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
# With nothing but the board in the window the factor is its width over the board's.
((WIDTH % 640 == 0 && HEIGHT * 640 == WIDTH * 432)) || fail "window is ${WIDTH}x${HEIGHT}"
scale=$((WIDTH / 640))
((scale == 2)) || fail "a 1280x1024 desktop should give scale 2, not $scale"

# Board pixel (200, 250) is inside the "4" button of the player-count question.
xdotool mousemove "$((X + 200 * scale + scale / 2))" "$((Y + 250 * scale + scale / 2))" click 1
wait_for_trace "wait 1 click" 100 || fail "the click was not handed over within 10 s"
grep -qF "プレイヤーは何人ですか ?" "$work/trace" || fail "the first question was not on the board"

# Events that arrive while the game is still drawing are taken between drawing operations and
# leave no trace, so a harmless click (nothing is offered at (10, 10)) is repeated until one is
# handed over at the next question's wait; the close then reaches that wait too.
for ((tries = 0; tries < 50; ++tries)); do
  xdotool mousemove "$((X + 10 * scale))" "$((Y + 10 * scale))" click 1
  wait_for_trace "wait 2 click" 3 && break
done
grep -qxF "wait 2 click" "$work/trace" || fail "the game did not wait at the next question"

close_window "$window" || fail "cannot send WM_DELETE_WINDOW"
wait_for_exit 100 || fail "the game did not end within 10 s of the window closing"
((game_status == 0)) || fail "exit status $game_status after closing the window"

# The close was handed over at the next question: four seats, seat 4 the person.
last_wait=$(grep -E '^wait [0-9]+ ' "$work/trace" | tail -n 1)
read -r _ last_number _ <<< "$last_wait"
((last_number > 2)) || fail "the close was not handed over after the second wait"
last_screen=$(sed -n "/^${last_wait}\$/,\$p" "$work/trace")
grep -qE "^ {16}プレイヤー  1 {7}コンピューター$" <<< "$last_screen" || fail "no row for seat 1"
grep -qE "^ {16}プレイヤー  4 {7}人間$" <<< "$last_screen" || fail "no person in seat 4"
if grep -qF "プレイヤー  5" <<< "$last_screen"; then fail "a fifth seat: the click missed 4"; fi
echo "PASS"
