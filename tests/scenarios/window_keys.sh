#!/bin/bash
# A turn played by keyboard alone in a real window on a virtual X server: the setup (four
# seats, the last a person, no notice pauses) and the person's whole turn, with Tab, the
# arrows, Enter, Space and Escape, up to the next seat's turn. The focus is drawn over the
# window's board in orange, nothing of it before the first key; the window's picture is kept
# as focus.png beside the trace when KEYS_SCREENSHOT names a file.
# Usage: window_keys.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 240 1280x1024x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Pixels, Trace, Window, fail, text

ORANGE = 0xFF8C00
trace = Trace(os.path.join(work, "trace"))
window = Window(binary, ["--seed", "5", "--trace", trace.path, "--scale", "1"], trace)
pixels = Pixels()


def shows_focus():
    """Whether the window's board shows any pixel of the focus's orange."""
    _, _, width, height = window.geometry()
    words = pixels.words(window.window, width, height)
    return words is not None and any((w & 0xFFFFFF) == ORANGE for w in words)


def press(*keys):
    subprocess.run(["xdotool", "key", "--delay", "40"] + list(keys), check=True)


def screen():
    """The screen at the game's next click wait: F5, a key no wait takes, is handed over there
    and the trace shows the screen it met. One that meets a pause is asked again."""
    deadline = time.time() + 60
    while time.time() < deadline:
        before = len(trace.read())
        press("F5")
        if window.handed_over(before + 1, 0.3):
            kind, rows = trace.read()[-1]
            if kind == "click":
                return rows
        if window.process.poll() is not None:
            fail("the game ended", trace)
    fail("the game stopped taking keys", trace)


def answer(*keys):
    """Presses the keys at the next click wait and returns the screen at the wait after it."""
    screen()
    press(*keys)
    time.sleep(0.2)
    return screen()


rows = screen()
if shows_focus():
    fail("the focus is drawn before any key was used")
rows = answer("Tab")                        # the focus shows on "4"; nothing chosen yet
if "プレイヤーは何人ですか" not in "".join(rows):
    fail("Tab chose something instead of showing the focus", trace)
if not shows_focus():
    fail("no focus in the window after Tab", trace)
rows = answer("Return")                     # four seats
if "プレイヤー  4" not in "".join(rows):
    fail("Enter did not take four seats", trace)
answer("Return")                            # "選択終了": the last seat alone is a person
answer("Right", "Right", "Right", "Right", "space")  # temperament 5
answer("Tab", "Return")                     # open mode: NO first, as the prompt tests it; Tab to ＹＥＳ
rows = answer("Return")                     # notice time 0

# Seat 4 plays after the computers: every one of its questions answered by keys, until a
# question of its next turn, told by the cards left in the deck (row 9) having changed.
answered, escaped, screenshot = set(), False, os.environ.get("KEYS_SCREENSHOT")
deck = None


def deck_left(rows):
    return text(rows, 68, 9, 8).strip()


for step in range(100):
    if os.environ.get("KEYS_DEBUG"):
        print(step, sorted(answered), deck_left(rows), text(rows, 65, 12, 15), text(rows, 65, 14, 15), flush=True)
    turn_question = text(rows, 66, 12, 14).startswith("どの札を使う") or \
        text(rows, 68, 14, 12).startswith("航空攻撃")
    if turn_question and deck is not None and deck_left(rows) != deck:
        break
    if text(rows, 66, 12, 14).startswith("どの札を使う"):
        answered.add("cards")
        deck = deck_left(rows)
        if screenshot and not os.path.exists(screenshot):
            press("Tab")
            time.sleep(0.5)
            _, _, width, height = window.geometry()
            pixels.save_png(window.window, width, height, screenshot)
            press("shift+Tab")
        rows = answer("Tab", "Return")      # past "捨て札する" to the first card that plays
    elif text(rows, 68, 14, 12).startswith("航空攻撃"):
        answered.add("air")
        deck = deck_left(rows)
        rows = answer("Down", "Return")     # ＮＯ
    elif text(rows, 66, 14, 14).startswith("どの艦を攻撃") and not escaped:
        # A gunfire card's target choice has a "戻る", which Escape clicks; a forced card's
        # has none, and Escape does nothing there.
        after = answer("Escape")
        escaped = text(after, 66, 12, 14).startswith("どの札を使う")
        rows = after
        answered.add("escape" if escaped else "ships")
    elif text(rows, 66, 14, 14).startswith("どの艦を攻撃"):
        answered.add("ships")
        rows = answer("shift+Tab", "Return")  # the last framed ship
    elif text(rows, 66, 12, 14).startswith("どの札捨てる"):
        answered.add("discard")
        rows = answer("Escape")
    elif "誰を" in text(rows, 65, 13, 15):
        answered.add("players")
        rows = answer("Return")
    elif text(rows, 65, 14, 14).startswith("どの艦を修理"):
        answered.add("repair")
        rows = answer("Tab", "Return")
    elif text(rows, 66, 14, 14).startswith("どの艦沈める"):
        answered.add("squadron")
        rows = answer("Return")
    else:
        rows = screen()
else:
    fail("the person's turn did not end by keys", trace)
if "cards" not in answered:
    fail("the card choice never came", trace)
window.close()
if window.wait_exit(20) != 0:
    fail("closing the window did not end the program with 0")
print("a turn by keys in the window: answered", " ".join(sorted(answered)),
      "(Escape went back)" if escaped else "")
print("PASS")
PY
