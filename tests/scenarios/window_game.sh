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
from window_support import Trace, Window, fail

trace = Trace(os.path.join(work, "trace"))


def text(rows, col, row, length):
    """Roughly the cells from (col, row): full-width characters count as two cells."""
    out, cells = "", 0
    for ch in rows[row]:
        if cells >= col + length:
            break
        if cells >= col:
            out += ch
        cells += 2 if ord(ch) > 0xFF else 1
    return out


def setup(window, starting_points):
    for x, y in [(208, 250)] + [(500, 117 + 36 * p) for p in (1, 2, 3)] + [(540, 90)]:
        window.answer_at_next_wait(x, y)
    if starting_points is not None:
        window.answer_at_next_wait(300, 350)
        window.screen()
        count = len(trace.read())
        window.type(str(starting_points))
        if not window.handed_over(count + 1 + len(str(starting_points)), 10):
            fail("the starting points were not taken", trace)
    window.answer_at_next_wait(400, 240)  # open mode NO
    window.answer_at_next_wait(58, 378)   # notice time 0


def frame_centre(player, slot):
    return 72 * slot - 40, 108 * player - 72 + 18


def enemy_slots(rows, me):
    for q in range(1, 5):
        value_row = 6 * q - 3
        for k in range(1, 8):
            if q != me and text(rows, 9 * k - 4, value_row, 1) == "/":
                yield q, k


def answer(rows, seen):
    """What to do at the question on the board: ("done" | "answered" | "unknown", click)."""
    me_text = text(rows, 72, 5, 2).strip()
    me = int(me_text) if me_text.isdigit() else 0
    if text(rows, 69, 12, 8) == "REPLAY ?":
        seen.add("replay")
        return "done", (585, 357)
    if text(rows, 68, 23, 3).startswith("左"):
        return "answered", (300, 200)
    if text(rows, 68, 14, 12).startswith("航空攻撃"):
        seen.add("air")
        return "answered", (585, random.choice([307, 357]))
    if text(rows, 66, 12, 14).startswith("どの札を使う"):
        seen.add("cards")
        if random.random() < 0.4:
            return "answered", (578, 415)  # 捨て札する
        return "answered", (578, 229 + 25 * random.randint(1, 6))
    if text(rows, 66, 12, 14).startswith("どの札捨てる"):
        seen.add("discard")
        return "answered", (578, 229 + 25 * random.randint(1, 6))
    if text(rows, 66, 14, 14).startswith("どの艦沈める"):
        seen.add("squadron")
        return "answered", (72 * random.randint(1, 7) - 40, 200)
    if text(rows, 65, 14, 14).startswith("どの艦を修理"):
        seen.add("repair")
        return "answered", (600, 387)
    if "誰を攻撃" in text(rows, 65, 13, 15):
        seen.add("players")
        q = random.choice([q for q in range(1, 5) if q != me])
        return "answered", (550 + 50 * ((q - 1) // 4), 280 + 42 * ((q - 1) % 4))
    if text(rows, 66, 14, 14).startswith("どの艦を攻撃"):
        seen.add("ships")
        targets = list(enemy_slots(rows, me))
        if not targets or random.random() < 0.05:
            return "answered", (600, 387)  # back, where there is one
        return "answered", frame_centre(*random.choice(targets))
    return "unknown", None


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
