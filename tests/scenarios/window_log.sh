#!/bin/bash
# The battle log in a real window on a wide screen (1920 x 1080, the board at twice its size)
# on a bare X server: four computers at notice time 9, a key for each of 40 notices, and the
# game waits at the next one. The window shows the board, pixel for pixel the headless
# program's after the same events, and the log in the 640 pixels beside it, drawn in the
# board's text colours (a person's blue lighter, to be read on black); nothing else. F12 and --screenshot write the board alone, as the
# headless program draws it (F12 telling the file beside the board), and --log writes the same
# lines as the headless program's.
# With ZARUBATOSU_SCREENSHOTS=DIR the whole screen's picture is written there.
# Usage: window_log.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 200 1920x1080x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import glob, os, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import (Pixels, Trace, Window, board_shown_at, fail, layout, read_png,
                            write_png, words_to_rgb)

SCREEN = (1920, 1080)
KEYS = 40
setup = [(208, 250), (500, 261), (540, 90), (328, 135), (598, 378)]  # computers, time 9
os.environ["XDG_PICTURES_DIR"] = os.path.join(work, "pictures")
pictures = os.environ.get("ZARUBATOSU_SCREENSHOTS")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# The headless program after the same events: its board and its log.
script = os.path.join(work, "script.txt")
with open(script, "w") as f:
    f.write("".join("click %d %d\n" % point for point in setup) + "key x\n" * KEYS)
expected_png, expected_log = os.path.join(work, "expected.png"), os.path.join(work, "expected.log")
status = subprocess.run([binary, "--headless", "--seed", "3", "--script", script, "--screenshot",
                         expected_png, "--log", expected_log]).returncode
if status != 3:
    fail("the headless program ended with %d, not at a wait" % status)
_, _, board = read_png(expected_png)
lines = read(expected_log).splitlines()

trace = Trace(os.path.join(work, "trace"))
window_png, window_log = os.path.join(work, "window.png"), os.path.join(work, "window.log")
window = Window(binary, ["--seed", "3", "--trace", trace.path, "--scale", "2", "--screenshot",
                         window_png, "--log", window_log], trace)
# Nothing keeps a window from covering the screen on a bare X server.
subprocess.run(["xdotool", "windowmove", "--sync", window.window, "0", "0", "windowsize", "--sync",
                window.window, *map(str, SCREEN)], check=True)
window.x, window.y, width, height = window.geometry()
if (width, height) != SCREEN:
    fail("the window is %dx%d, not the screen" % (width, height))
window.resized(width, height)
for point in setup:
    window.answer_at_next_wait(*point)
subprocess.run(["xdotool", "mousemove", "960", "540", "key", "--delay", "30"] + ["x"] * KEYS,
               check=True)

# The game waits at its next notice once the log has its lines and stays so.
deadline, last, since = time.time() + 60, None, time.time()
while time.time() < deadline:
    time.sleep(0.1)
    now = read(window_log) if os.path.exists(window_log) else ""
    if now != last:
        last, since = now, time.time()
    elif len(now.splitlines()) >= len(lines) and time.time() - since > 1.5:
        break
if last.splitlines() != lines:
    fail("the window's log is not the headless program's:\n%s\n--- headless\n%s"
         % (last, "\n".join(lines)))

pixels = Pixels()
words = pixels.words(window.window, width, height)
if pictures:
    write_png(os.path.join(pictures, "log_window.png"), width, height, words_to_rgb(words))
viewport, side = layout(width, height)
if (viewport, side) != ((0, 108, 1280, 864), (1280, 108, 640, 864)):
    fail("the board and the log should stand side by side, not at %s and %s" % (viewport, side))
problem = board_shown_at(words, width, viewport, board)
if problem:
    fail("the board beside the log is not the headless program's: %s" % problem)
text_colours = {0x000000, 0x6080FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF}
seen = set()
for y in range(height):
    for x in range(width):
        colour = words[y * width + x] & 0xFFFFFF
        if viewport[0] <= x < viewport[0] + viewport[2] and viewport[1] <= y < viewport[1] + viewport[3]:
            continue
        inside = side[0] <= x < side[0] + side[2] and side[1] <= y < side[1] + side[3]
        if colour != 0 and not inside:
            fail("pixel (%d, %d) is lit outside the board and the log" % (x, y))
        seen.add(colour)
if not seen <= text_colours:
    fail("the log is drawn in colours the board's text has not: %s"
         % sorted("%06x" % c for c in seen - text_colours))
# The last line, the newest, ends the log: its row of cells at the bottom is lit.
bottom = side[1] + side[3] - 36
if not any(words[y * width + x] & 0xFFFFFF for y in range(bottom, bottom + 36)
           for x in range(side[0], side[0] + side[2])):
    fail("the log's last row is empty")
for colour, what in [(0xFF0000, "a computer's number"), (0xFFFF00, "a ship's name"),
                     (0xFF00FF, "a card's name")]:
    if colour not in seen:
        fail("the log shows no %s" % what)

# F12 writes the board alone, at its own size; the game does not see the key.
subprocess.run(["xdotool", "key", "F12"], check=True)
shots, deadline = [], time.time() + 10
while not shots and time.time() < deadline:
    time.sleep(0.1)
    shots = glob.glob(os.path.join(work, "pictures", "zarubatosu", "*.png"))
time.sleep(0.5)
if not shots or read_png(shots[0]) != (640, 432, board):
    fail("F12 did not write the board alone: %s" % shots)
# The log tells of the screenshot in lines of its own; the board stays as it was.
def side_of(screen):
    return [screen[y * width + x] for y in range(side[1], side[1] + side[3])
            for x in range(side[0], side[0] + side[2])]
told = pixels.words(window.window, width, height)
if side_of(told) == side_of(words):
    fail("F12 wrote a screenshot without a line beside the board")
problem = board_shown_at(told, width, viewport, board)
if problem:
    fail("the board changed with the screenshot's line: %s" % problem)
window.close()
if window.wait_exit(10) != 0:
    fail("closing the window did not end the program with 0")
if read_png(window_png) != (640, 432, board):
    fail("--screenshot did not write the board alone as the headless program draws it")
print("the log beside the board: %d lines, the board and its screenshots unchanged" % len(lines))
print("PASS")
PY
