#!/bin/bash
# Computers only, in a real window on a virtual X server. While they play at notice time 0 the
# window answers a resize with the board drawn anew at the new size, the battle log beside it
# where the width allows; closed in the middle of a
# computer's turn (a notice's pause), the program ends at once with 0.
# Usage: window_computers.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 280 1280x1024x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Pixels, Trace, Window, fail, layout

trace = Trace(os.path.join(work, "trace"))


def computers_only(window, notice_time):
    # Four seats, the last switched to the computer too, temperament 5, the notice time.
    for x, y in [(208, 250), (500, 261), (540, 90), (328, 135), (60 * notice_time + 58, 378)]:
        window.answer_at_next_wait(x, y)


def resize_answered(window, pixels, width, height):
    """Resizes the window and returns how long the board took to stand at the new size."""
    start = time.time()
    subprocess.run(["xdotool", "windowsize", window.window, str(width), str(height)], check=True)
    # The games before have written lines of the log: they stand beside the board.
    window.resized(width, height)
    board, side = layout(width, height)
    while time.time() < start + 5:
        if pixels.letterboxed(window.window, width, height, board, side):
            return time.time() - start
    fail("the board was not drawn at %dx%d within 5 s of the resize" % (width, height), trace)


def find_question(window, text):
    entry = window.screen()
    if entry is None or text not in entry[1][12]:
        fail("expected %r on the board" % text, trace)


# Notice time 0: each game of eight computers takes a fraction of a second. Right after a
# replay starts one, the window is resized, and must show the board at the new size's whole
# factor, centred between black bars, while the computers play.
pixels = Pixels()
window = Window(binary, ["--seed", "3", "--trace", trace.path], trace)
for x, y in [(448, 250), (500, 405), (540, 90), (88, 135), (58, 378)]:
    window.answer_at_next_wait(x, y)  # eight seats, the last a computer too, level 1, time 0
latencies = []
for size in [(1000, 800), (900, 700)] * 3:
    find_question(window, "REPLAY ?")
    window.click(585, 307)
    find_question(window, "条件は同じ ?")
    window.click(585, 307)  # the same conditions: the computers play at once
    latencies.append(resize_answered(window, pixels, *size))
latencies.sort()
print("resizes answered while the computers play: median %.0f ms, worst %.0f ms"
      % (1000 * latencies[len(latencies) // 2], 1000 * latencies[-1]))
if latencies[len(latencies) // 2] > 0.1:
    fail("the window answered resizes too slowly while the computers played")
window.close()
if window.wait_exit(10) != 0:
    fail("closing the window did not end the program with 0")

# Notice time 8 (5.12 s pauses): closed in a computer's notice, the program ends at once.
trace.reset()
window = Window(binary, ["--seed", "4", "--trace", trace.path], trace)
computers_only(window, 8)
time.sleep(1.0)
if window.process.poll() is not None:
    fail("the game ended by itself")
start = time.time()
window.close()
status = window.wait_exit(10)
elapsed = time.time() - start
if status != 0:
    fail("exit status %d after closing the window in a computer's turn" % status)
if elapsed > 1.0:
    fail("the program took %.1f s to end after the window closed" % elapsed)
print("closed in a computer's pause: ended in %.0f ms" % (1000 * elapsed))
print("PASS")
PY
