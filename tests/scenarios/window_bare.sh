#!/bin/bash
# A bare X server without a window manager (a kiosk): nothing makes a window full screen or
# keeps it from being made smaller than the board, so the board must be laid out for the size
# the window really has. Started with --fullscreen, after F11 and after F11 again, the window
# keeps its size and shows the whole board in it, pixel for pixel the headless program's at
# the whole factor that fits; made smaller than the board, it shows the whole board scaled
# down. In each, a click on the player-count question reaches the right board pixel.
# With ZARUBATOSU_SCREENSHOTS=DIR the window's pictures are written there.
# Usage: window_bare.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 120 1920x1080x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import (Pixels, Trace, Window, answer_player_count_and_close,
                            board_shown_at, fail, layout, read_png)

pixels = Pixels()
pictures = os.environ.get("ZARUBATOSU_SCREENSHOTS")

# The title screen as the headless program draws it.
title_png = os.path.join(work, "title.png")
subprocess.run([binary, "--headless", "--seed", "1", "--screenshot", title_png])
_, _, title = read_png(title_png)


def shows_title(name, window, size):
    """The window keeps `size` and shows the title in it where the layout puts the board."""
    window.x, window.y, width, height = window.geometry()
    if (width, height) != size:
        fail("%s: the window is %dx%d, not %dx%d" % (name, width, height, *size))
    window.resized(width, height)
    viewport, _ = layout(width, height)
    deadline, problem = time.time() + 5, "nothing drawn"
    while time.time() < deadline:
        words = pixels.words(window.window, width, height)
        if pixels.letterboxed(window.window, width, height, viewport):
            problem = board_shown_at(words, width, viewport, title) if window.scale else None
            if problem is None:
                break
        time.sleep(0.05)
    if pictures:
        pixels.save_png(window.window, width, height, os.path.join(pictures, name + ".png"))
    if problem is not None:
        fail("%s: the board is not shown whole at %s in the %dx%d window: %s"
             % (name, viewport, width, height, problem))
    return viewport


def mean_colours(words, width, rect, across, down):
    """The mean colour of each of across x down parts of rect (x, y, w, h)."""
    x0, y0, w, h = rect
    means = []
    for by in range(down):
        for bx in range(across):
            sums, count = [0, 0, 0], 0
            for y in range(y0 + by * h // down, y0 + (by + 1) * h // down):
                for x in range(x0 + bx * w // across, x0 + (bx + 1) * w // across):
                    word = words[y * width + x]
                    sums = [sums[0] + (word >> 16 & 0xFF), sums[1] + (word >> 8 & 0xFF),
                            sums[2] + (word & 0xFF)]
                    count += 1
            means.append([v / count for v in sums])
    return means


def answers_player_count(name, window, trace, count):
    answer_player_count_and_close(name, window, trace, count)
    print("%s: the click gave %d seats" % (name, count))


def start(args):
    trace = Trace(os.path.join(work, "trace"))
    return Window(binary, ["--seed", "1", "--trace", trace.path] + args, trace), trace


# --fullscreen: the window keeps the size it was opened at, twice the board on this desktop
# with the log's room (40 columns at 2x) beside it.
window, trace = start(["--fullscreen"])
shows_title("fullscreen", window, (1920, 864))
answers_player_count("fullscreen", window, trace, 5)

# F11 makes nothing larger, and F11 again changes nothing either.
window, trace = start(["--scale", "1"])
shows_title("windowed", window, (960, 432))
for name in ["F11", "F11 again"]:
    subprocess.run(["xdotool", "key", "--window", window.window, "F11"], check=True)
    time.sleep(0.5)
    shows_title(name.replace(" ", "_"), window, (960, 432))
answers_player_count("F11 twice", window, trace, 6)

# Made smaller than the board: all of it, scaled down, each part as bright as the board's.
window, trace = start(["--scale", "1"])
subprocess.run(["xdotool", "windowmove", "--sync", window.window, "0", "0", "windowsize", "--sync",
                window.window, "400", "300"], check=True)
time.sleep(0.5)
viewport = shows_title("smaller", window, (400, 300))
if viewport != (0, 15, 400, 270):
    fail("smaller: the board should stand at 5/8 of its size at (0, 15), not %s" % (viewport,))
words = pixels.words(window.window, 400, 300)
board_words = [(title[3 * i] << 16) | (title[3 * i + 1] << 8) | title[3 * i + 2]
               for i in range(640 * 432)]
# Eight parts across and six down: each is 50 x 45 window pixels showing 80 x 72 board
# pixels, whose mean colour scaling by averaging keeps (to rounding).
shown = mean_colours(words, 400, viewport, 8, 6)
drawn = mean_colours(board_words, 640, (0, 0, 640, 432), 8, 6)
worst = max(abs(a - b) for got, want in zip(shown, drawn) for a, b in zip(got, want))
if worst > 2:
    fail("smaller: a part of the board shown smaller differs from the board by %.1f" % worst)
answers_player_count("smaller", window, trace, 7)
print("PASS")
PY
