#!/bin/bash
# Without any display the game says so in one line, pointing to the headless mode, and ends
# with status 1 instead of running in a window nobody can see; a room's seat (--join), which
# has no headless mode, points to the page instead.
# Usage: no_display.sh PATH_TO_zarubatosu
set -u
bin=${1:?usage: no_display.sh PATH_TO_zarubatosu}
err=$(mktemp)
trap 'rm -f "$err"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  timeout 10 "$bin" 2> "$err" > /dev/null
status=$?
if ((status != 1)); then
  echo "FAIL: exit status $status, not 1"
  cat "$err"
  exit 1
fi
if (($(wc -l < "$err") != 1)) || ! grep -q -- "--headless" "$err"; then
  echo "FAIL: the message is not one line pointing to --headless:"
  cat "$err"
  exit 1
fi
link="http://127.0.0.1:8080/#room=0123456789abcdef&seat=2&token=$(printf 'f%.0s' {1..32})"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  timeout 10 "$bin" --join "$link" 2> "$err" > /dev/null
status=$?
if ((status != 1)) || (($(wc -l < "$err") != 1)) || grep -q -- "--headless" "$err" ||
  ! grep -q "in a browser" "$err"; then
  echo "FAIL: --join without a display: status $status, and not one line pointing to the page:"
  cat "$err"
  exit 1
fi
echo "PASS"
