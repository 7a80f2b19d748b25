#!/bin/bash
# The window started as the desktop starts it, without --resume, where an unfinished game is
# saved: the title asks "前回のゲームを続けますか ?" before the setup; YES goes on with the
# game at the board it was closed on, NO keeps the save as game.json.bak and the setup
# begins. Four persons, played by clicks read back from --trace.
# Usage: window_go_on.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 200 1280x1024x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, random, shutil, sys

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Trace, Window, answer, fail, setup, text

trace = Trace(os.path.join(work, "trace"))
save = os.path.join(os.environ["XDG_STATE_HOME"], "zarubatosu", "game.json")
asked_png = os.path.join(work, "asked.png")


def closed(window):
    window.close()
    if window.wait_exit(20) != 0:
        fail("closing the window did not end the program with 0")


def asked(rows):
    return text(rows, 26, 8, 26) == "前回のゲームを続けますか ?"


# A game closed at the first question after its first save (the opening pass of the battle
# comes before any turn start).
random.seed(3)
window = Window(binary, ["--seed", "3", "--trace", trace.path], trace)
setup(window, None)
first_question, action, seen = None, None, set()
for _ in range(200):
    first_question = window.screen(action)
    if first_question is None:
        fail("the game ended by itself", trace)
    if os.path.exists(save):
        break
    result, action = answer(first_question[1], seen)
    if result != "answered":
        fail("no question of the opening pass on the board", trace)
else:
    fail("nothing was saved", trace)
closed(window)
with open(save, "rb") as f:
    unfinished = f.read()

# Started again: the question on the title, the picture of it written as the window closes.
trace.reset()
window = Window(binary, ["--trace", trace.path, "--screenshot", asked_png], trace)
entry = window.screen()
if entry is None or not asked(entry[1]) or "for WINDOWS 95" not in entry[1][2]:
    fail("the window did not ask to go on with the saved game", trace)
closed(window)
# WINDOW_GO_ON_PICTURES=DIR keeps the question's board to look at.
if os.environ.get("WINDOW_GO_ON_PICTURES"):
    shutil.copy(asked_png, os.environ["WINDOW_GO_ON_PICTURES"])

# YES: the board and question the game was closed at.
trace.reset()
window = Window(binary, ["--trace", trace.path], trace)
window.screen()
resumed = window.screen((250, 240))
if resumed is None or resumed[1] != first_question[1]:
    fail("YES did not go on with the saved game", trace)
closed(window)

# NO: the setup's first question, the unfinished game kept beside the save.
trace.reset()
window = Window(binary, ["--trace", trace.path], trace)
window.screen()
setup_screen = window.screen((400, 240))
if setup_screen is None or text(setup_screen[1], 27, 8, 24) != "プレイヤーは何人ですか ?":
    fail("NO did not lead to the setup", trace)
closed(window)
with open(save + ".bak", "rb") as f:
    if f.read() != unfinished:
        fail("NO did not keep the unfinished game as game.json.bak")
if os.path.exists(save):
    fail("a save stands before the new game's first turn")
print("PASS")
PY
