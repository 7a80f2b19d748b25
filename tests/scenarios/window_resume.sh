#!/bin/bash
# Closing the window in the middle of a battle and starting again with --resume: the game comes
# back at the start of the turn that was being played, on the board it had there, with the
# F-keys on; the first question of that turn shows exactly the screen it showed before. Four
# persons, notice time 0, played by clicks read back from --trace.
# Usage: window_resume.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 200 1280x1024x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import json, os, random, shutil, subprocess, sys

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Trace, Window, answer, fail, setup, text

trace = Trace(os.path.join(work, "trace"))
save = os.path.join(os.environ["XDG_STATE_HOME"], "zarubatosu", "game.json")
before_png, after_png = os.path.join(work, "before.png"), os.path.join(work, "after.png")


def player_on(rows):
    return text(rows, 72, 5, 2).strip()


def play_turns(window, turns):
    """Answers questions until the first question of the turns-th turn after the first."""
    entry, action, seen, player = None, None, set(), None
    for _ in range(600):
        entry = window.screen(action)
        if entry is None:
            fail("the game ended by itself", trace)
        if player is not None and player_on(entry[1]) != player:
            turns -= 1
            if turns == 0:
                return entry
        player = player_on(entry[1])
        result, action = answer(entry[1], seen)
        if result != "answered":
            fail("no question of a turn on the board", trace)
    fail("the turns were not played", trace)


random.seed(3)
window = Window(binary, ["--seed", "3", "--trace", trace.path, "--screenshot", before_png], trace)
setup(window, None)
first_question = play_turns(window, 9)
window.close()
if window.wait_exit(20) != 0:
    fail("closing the window in a battle did not end the program with 0")
if not os.path.exists(save):
    fail("no save at " + save)
with open(save, encoding="utf-8") as f:
    saved = json.load(f)
if str(saved["CurrentPlayer"]) != player_on(first_question[1]):
    fail("the save is of player %s's turn, the board showed %s's" %
         (saved["CurrentPlayer"], player_on(first_question[1])))

trace.reset()
window = Window(binary, ["--resume", "--trace", trace.path, "--screenshot", after_png], trace)
resumed = window.screen()
if resumed is None or resumed[1] != first_question[1]:
    print("--- before\n" + "\n".join(first_question[1]))
    fail("the resumed turn's first question shows another screen", trace)
window.close()
if window.wait_exit(20) != 0:
    fail("closing the resumed window did not end the program with 0")
# WINDOW_RESUME_PICTURES=DIR keeps both boards to look at.
if os.environ.get("WINDOW_RESUME_PICTURES"):
    for png in (before_png, after_png):
        shutil.copy(png, os.environ["WINDOW_RESUME_PICTURES"])
with open(before_png, "rb") as b, open(after_png, "rb") as a:
    if b.read() != a.read():
        fail("the resumed board differs in its pixels: compare %s with %s" % (before_png, after_png))

# Resumed again, at the same turn start: the F-keys are on, F2 asks for the notice time.
trace.reset()
window = Window(binary, ["--resume", "--trace", trace.path], trace)
window.screen()
# F2 is handed over at the question; the dialog's own wait then meets a probe click, which
# shows its screen whenever a slow build gets there.
count = len(trace.read())
subprocess.run(["xdotool", "key", "F2"], check=True)
if not window.handed_over(count + 1, 10):
    fail("the resumed game did not take F2", trace)
dialog = window.screen()
if dialog is None or "表示時間は" not in "".join(dialog[1]):
    fail("F2 did not ask for the notice time in the resumed game", trace)
subprocess.run(["xdotool", "type", "0"], check=True)
window.close()
if window.wait_exit(20) != 0:
    fail("closing the resumed window did not end the program with 0")
print("resumed at player %s's turn with %s cards in the deck" %
      (saved["CurrentPlayer"], saved["DeckCount"]))
print("PASS")
PY
