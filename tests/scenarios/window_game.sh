#!/bin/bash
# A whole game played with the mouse in a real window on a virtual X server: the setup (four
# persons, starting at 95 points, no notice pauses), a battle in which every question of a
# turn is answered by clicks read back from --trace, the victory and "REPLAY ?" answered NO,
# which ends the program with 0. A second run closes the window at a turn's card choice.
# Usage: window_game.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 380 1280x1024x24 "" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, random, sys

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Trace, Window, answer, fail, setup, text

trace = Trace(os.path.join(work, "trace"))


def play(window, seen, stop_at=None, steps=3000):
    """Answers questions until "REPLAY ?" is answered or the stop_at question is on the board;
    returns the screen there."""
    unknown, action = 0, None
    for step in range(steps):
        entry = window.screen(action)
        if entry is None:
            fail("the game ended by itself", trace)
        if stop_at is not None and text(entry[1], 66, 12, 14).startswith(stop_at):
            return entry
        result, action = answer(entry[1], seen)
        if os.environ.get("WINDOW_GAME_DEBUG"):
            print(step, result, action, flush=True)
        if result == "done":
            window.click(*action)
            return entry
        unknown = unknown + 1 if result == "unknown" else 0
        if unknown > 20:
            fail("no question of the game on the board", trace)
    fail("the game did not end within %d questions" % steps, trace)


random.seed(5)
window = Window(binary, ["--seed", "5", "--trace", trace.path], trace)
setup(window, 99)
seen = set()
play(window, seen)
status = window.wait_exit(20)
if status != 0:
    fail("exit status %d after NO on REPLAY ?" % status)
for kind in ("cards", "ships", "discard", "replay"):
    if kind not in seen:
        fail("never answered: " + kind)
print("whole game in the window: answered", " ".join(sorted(seen)))

# Closing the window at a prompt of a turn ends the program with 0.
trace.reset()
window = Window(binary, ["--seed", "6", "--trace", trace.path], trace)
setup(window, None)
play(window, set(), stop_at="どの札を使う", steps=200)
window.close()
status = window.wait_exit(20)
if status != 0:
    fail("exit status %d after closing the window at the card choice" % status)
print("PASS")
PY
