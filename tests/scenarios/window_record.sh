#!/bin/bash
# A game recorded in a real window on a virtual X server and replayed: the setup and a few
# dozen answers given with the mouse (double clicks, a change of the notice time with F2, an
# F12 screenshot among them), then the window closed. The recording replays headless to the
# window's own text dump, and --replay shows it again in a window to the same board, which
# stays until the window is closed (status 0). F12 and Print Screen write the board into the
# pictures folder without the game seeing the key. A recording that cannot be opened stops
# the program before a window appears.
# Usage: window_record.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 240 1280x1024x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import glob, os, random, re, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Trace, Window, fail, text

pictures = os.path.join(work, "pictures")
os.environ["XDG_PICTURES_DIR"] = pictures
shots = os.path.join(pictures, "zarubatosu")
name = re.compile(r"zarubatosu-\d{8}-\d{6}(-\d+)?\.png")
recording = os.path.join(work, "game.script")
trace = Trace(os.path.join(work, "trace"))


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def screenshots():
    return sorted(glob.glob(os.path.join(shots, "*.png")))


def settled(quiet=0.5, limit=30):
    """The number of trace entries once the trace has stopped growing for `quiet` seconds
    (a probe that arrived late is taken by then)."""
    last, since = len(trace.read()), time.time()
    deadline = time.time() + limit
    while time.time() < deadline:
        time.sleep(0.05)
        count = len(trace.read())
        if count != last:
            last, since = count, time.time()
        elif time.time() - since >= quiet:
            return count
    fail("the trace never stopped growing", trace)


def complete(path):
    """Whether a PNG file has been written to its end chunk."""
    with open(path, "rb") as f:
        data = f.read()
    return data.startswith(b"\x89PNG\r\n\x1a\n") and data.endswith(b"IEND\xaeB`\x82")


def shot_count(count, timeout=10):
    """Whether there are `count` whole screenshots within the timeout (a slow build may
    still be writing the last one when it appears)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if len(screenshots()) == count and all(complete(p) for p in screenshots()):
            return True
        time.sleep(0.05)
    return False


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)


def answer(rows):
    """A click that answers the question on the board, or one anywhere."""
    if text(rows, 66, 12, 14).startswith("どの札を使う"):
        return (578, 229 + 25 * random.randint(1, 6))
    if text(rows, 66, 12, 14).startswith("どの札捨てる"):
        return (578, 229 + 25 * random.randint(1, 6))
    if "誰を攻撃" in text(rows, 65, 13, 15):
        return (550, 280 + 42 * random.randint(0, 3))
    if text(rows, 66, 14, 14).startswith("どの艦を攻撃"):
        return (72 * random.randint(1, 5) - 40, 108 * random.randint(1, 4) - 54)
    if text(rows, 68, 14, 12).startswith("航空攻撃"):
        return (585, 357)
    return (random.randint(0, 639), random.randint(0, 431))


# A recording that cannot be opened is one line and status 2, before any window appears.
run = subprocess.run([binary, "--record", os.path.join(work, "none", "x")], capture_output=True,
                     text=True, timeout=10)
if run.returncode != 2 or len(run.stderr.splitlines()) != 1 or "cannot open the recording" \
        not in run.stderr:
    fail("a bad --record path: status %d, %r" % (run.returncode, run.stderr))

# --- the recorded window game ---------------------------------------------------------------
random.seed(9)
window = Window(binary, ["--record", recording, "--trace", trace.path,
                         "--text-dump", os.path.join(work, "window.txt"),
                         "--screenshot", os.path.join(work, "window.png")], trace)
# Four persons, open mode NO, no notice pauses.
for x, y in [(208, 250), (500, 153), (500, 189), (500, 225), (540, 90), (400, 240), (58, 378)]:
    window.answer_at_next_wait(x, y)
entry = window.screen()
for step in range(40):
    if step == 10:
        # F2, then 2: notices pause for 0.08 s from now on.
        key("F2", "2")
    if step == 20:
        count = settled()
        key("F12")
        if not shot_count(1) or not name.fullmatch(os.path.basename(screenshots()[0])):
            fail("F12 wrote %s into %s" % (screenshots(), shots))
        if settled() != count:
            fail("the game took F12", trace)
    x, y = answer(entry[1])
    if step % 7 == 3:
        window.clicks([(x, y), (x, y)])  # a double click: its second press is none
    entry = window.screen((x, y))
    if entry is None:
        fail("the game ended by itself", trace)
window.close()
status = window.wait_exit(20)
if status != 0:
    fail("exit status %d after closing the recorded window" % status)
script = read(recording)
lines = script.splitlines()
seed = re.fullmatch(r"seed ([0-9]{1,16})", lines[0])
if not seed or int(seed.group(1)) >= 2**53 or lines[-1] != "close":
    fail("the recording does not begin with a seed below 2^53 and end with close:\n" + script)
if "f2" not in lines:
    fail("the recording lacks the F2:\n" + script)
with open(shots + "/" + os.path.basename(screenshots()[0]), "rb") as f:
    if f.read(8) != b"\x89PNG\r\n\x1a\n":
        fail("the F12 screenshot is not a PNG")
print("recorded %d lines, %d clicks" % (len(lines), sum(l.startswith(("click", "+ click"))
                                                      for l in lines)))

# --- replayed headless --------------------------------------------------------------------
replayed = os.path.join(work, "replayed.txt")
run = subprocess.run([binary, "--headless", "--script", recording, "--text-dump", replayed],
                     capture_output=True, text=True, timeout=60)
if run.returncode != 0:
    fail("the headless replay ended with %d: %s" % (run.returncode, run.stderr))
if read(replayed) != read(os.path.join(work, "window.txt")):
    fail("the headless replay ends on another board:\n%s\n--- window\n%s" %
         (read(replayed), read(os.path.join(work, "window.txt"))))
print("replayed headless to the same text dump")

# --- watched with --replay ----------------------------------------------------------------
trace.reset()
watched = os.path.join(work, "watched.txt")
window = Window(binary, ["--replay", recording, "--trace", trace.path, "--text-dump", watched],
                trace)
def replay_shot():
    """Print Screen in the replay window: the new picture's bytes."""
    before = set(screenshots())
    key("Print")
    deadline = time.time() + 10
    while time.time() < deadline:
        new = sorted(set(screenshots()) - before)
        if new and complete(new[0]):
            with open(new[0], "rb") as f:
                return f.read()
        time.sleep(0.05)
    fail("Print Screen wrote no screenshot: %s" % screenshots())


# The replay has ended when its window shows the recorded window's last board, which it then
# keeps; a slow build takes a while to get there.
with open(os.path.join(work, "window.png"), "rb") as f:
    recorded_end = f.read()
deadline = time.time() + 180
while replay_shot() != recorded_end:
    if window.process.poll() is not None:
        fail("the replay window closed by itself")
    if time.time() > deadline:
        fail("the replay window never showed the recorded window's last board", trace)
    time.sleep(0.5)
last = settled(quiet=1)
keep = os.environ.get("WINDOW_RECORD_KEEP")  # a folder for the pictures and the recording
if keep:
    subprocess.run(["cp", os.path.join(work, "window.png"), recording, keep])
# The viewer's clicks and keys change nothing.
window.clicks([(300, 200), (578, 254)])
key("a", "Return", "F1")
if settled(quiet=1) != last or replay_shot() != recorded_end:
    fail("the replay took the viewer's input", trace)
window.close()
status = window.wait_exit(20)
if status != 0:
    fail("exit status %d after closing the replay window" % status)
if read(watched) != read(os.path.join(work, "window.txt")):
    fail("the replay window ends on another board")
print("PASS")
PY
