#!/bin/bash
# Clicks reach the right board pixel in a real window on a virtual X server whatever its size:
# at --scale 2 and 3 (the window opening wide enough for the log beside the board), after the
# window was resized smaller and larger than the board's whole factors (with bars around the
# board and the log's room), and in full screen when a window manager that knows
# full screen (evilwm) is installed. Each case answers the player-count question with its own
# count, and the next screen must show that many seats; the board must stand where the clicks
# were aimed, with only black around it.
# Usage: window_resize.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 60 2560x1600x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import shutil, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Pixels, Trace, Window, answer_player_count_and_close, fail

DESKTOP = (2560, 1600)
pixels = Pixels()


def board_stands_where_aimed(window, width, height):
    """The board is drawn inside the rectangle the clicks aim at, and only black around it."""
    viewport = (window.left, window.top, 640 * window.scale, 432 * window.scale)
    deadline = time.time() + 5
    while time.time() < deadline:
        if pixels.letterboxed(window.window, width, height, viewport):
            return
        time.sleep(0.02)
    fail("the board is not drawn at %s in a %dx%d window" % (viewport, width, height))


def answer_player_count(name, window, trace, count):
    """The player-count question answered where the window stands now."""
    window.x, window.y, width, height = window.geometry()
    window.resized(width, height)
    board_stands_where_aimed(window, width, height)
    answer_player_count_and_close(name, window, trace, count)
    print("%s: %dx%d at scale %d, the click gave %d seats" % (name, width, height, window.scale,
                                                             count))


def run(name, args, count, size=None, resize_to=None):
    trace = Trace("%s/trace" % work)
    window = Window(binary, ["--seed", "1", "--trace", trace.path] + args, trace)
    _, _, width, height = window.geometry()
    if size is not None and (width, height) != size:
        fail("%s: the window is %dx%d, not %dx%d" % (name, width, height, *size))
    if resize_to is not None:
        # Wholly on the desktop, where the X server can show its pixels.
        subprocess.run(["xdotool", "windowmove", "--sync", window.window, "0", "0", "windowsize",
                        "--sync", window.window, *map(str, resize_to)], check=True)
    answer_player_count(name, window, trace, count)


# The window opens with the log's room beside the board where the desktop has it: 40 columns
# at twice their size beside a board at 2x or 3x.
run("scale 2", ["--scale", "2"], 5, size=(1920, 864))
run("scale 3", ["--scale", "3"], 6, size=(2560, 1296))
# 1000 x 700 holds the board once, with the log's room (40 columns) beside it; 2000 x 1000
# twice, with 40 columns at 2x.
run("resized smaller", ["--scale", "2"], 7, resize_to=(1000, 700))
run("resized larger", ["--scale", "1"], 8, resize_to=(2000, 1000))
# Without a window manager nothing makes a window full screen on a bare X server.
if shutil.which("evilwm"):
    manager = subprocess.Popen(["evilwm", "-fn", "fixed"], stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    try:
        run("full screen", ["--fullscreen"], 5, size=DESKTOP)
    finally:
        manager.terminate()
else:
    print("full screen: not checked, evilwm is not installed")
print("PASS")
PY
