#!/bin/bash
# A whole game played with the mouse in a real window on a virtual X server: the setup (four
# persons, starting at 95 points, no notice pauses), a battle in which every question of a
# turn is answered by clicks read back from --trace, the victory and "REPLAY ?" answered NO,
# which ends the program with 0. A second run closes the window at a turn's card choice.
# Usage: window_game.sh PATH_TO_zarubatosu
set -u

readonly kSkip=77

if [[ "${1:-}" != --inside ]]; then
  bin=${1:?usage: window_game.sh PATH_TO_zarubatosu}
  if ! command -v xvfb-run > /dev/null; then
    echo "SKIP: xvfb-run is not installed"
    exit "$kSkip"
  fi
  exec timeout -k 5 380 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$bin"
fi

bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

python3 - "$bin" "$work" << 'PY'
import os, random, re, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
trace_path = os.path.join(work, "trace")
PROBE = (500, 10)  # a click no prompt of the game takes


def fail(message):
    print("FAIL:", message)
    if os.path.exists(trace_path):
        print("--- last screen"); print("\n".join(last_screen()))
    sys.exit(1)


class Trace:
    """The trace read as it grows: a list of (kind, 24 rows) for every handed-over event."""

    def __init__(self):
        self.found, self.offset, self.pending = [], 0, []

    def reset(self):
        self.found, self.offset, self.pending = [], 0, []

    def read(self):
        try:
            with open(trace_path, encoding="utf-8") as f:
                f.seek(self.offset)
                chunk = f.read()
                self.offset = f.tell()
        except FileNotFoundError:
            return self.found
        lines = (self.pending_text() + chunk).split("\n")
        self.pending = []
        i = 0
        while i < len(lines):
            if re.fullmatch(r"wait \d+ \S+", lines[i]):
                if i + 25 > len(lines) - 1 and not (i + 25 <= len(lines) and chunk.endswith("\n")):
                    self.pending = lines[i:]
                    break
                self.found.append((lines[i].split()[2], lines[i + 1:i + 25]))
                i += 25
            else:
                i += 1
        return self.found

    def pending_text(self):
        return "\n".join(self.pending) + ("\n" if self.pending else "")


trace = Trace()


def entries():
    return trace.read()


def last_screen():
    all_entries = entries()
    return all_entries[-1][1] if all_entries else []


class Window:
    def __init__(self, args):
        self.process = subprocess.Popen([binary, "--trace", trace_path] + args,
                                        stderr=open(os.path.join(work, "stderr"), "w"))
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                              str(self.process.pid)], capture_output=True, text=True, timeout=15)
        if not out.stdout.strip():
            fail("no window appeared")
        self.window = out.stdout.split()[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=") for line in geometry.split())
        self.x, self.y = int(values["X"]), int(values["Y"])
        self.scale = int(values["WIDTH"]) // 640

    def clicks(self, points):
        s, command = self.scale, ["xdotool"]
        for x, y in points:
            if command[-1] == "1":
                command += ["sleep", "0.02"]
            command += ["mousemove", str(self.x + x * s + s // 2), str(self.y + y * s + s // 2),
                        "click", "1"]
        subprocess.run(command, check=True)

    def click(self, x, y):
        self.clicks([(x, y)])

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "50", text], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def handed_over(self, count, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if len(entries()) >= count or self.process.poll() is not None:
                return len(entries()) >= count
            time.sleep(0.005)
        return False

    def screen(self, action=None):
        """Sends the action, then finds the screen at the game's next wait: a probe click the
        game ignores is handed over there, and the trace shows the screen it met. Probes that
        arrive while the game draws are dropped, so they are repeated."""
        before = len(entries())
        if action is not None:
            self.clicks([action, PROBE])
            if self.handed_over(before + 2, 0.2):
                return entries()[before + 1]
            before = max(before + 1, len(entries()))
        for _ in range(100):
            self.click(*PROBE)
            if self.handed_over(before + 1, 0.2):
                return entries()[before]
            if self.process.poll() is not None:
                return None
        fail("the game stopped taking clicks")

    def close(self):
        subprocess.run(["python3", "-c", CLOSE_WINDOW, self.window], check=True)

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the game did not end")


CLOSE_WINDOW = r'''
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
d = x.XOpenDisplay(None)
event = ClientMessage(type=33, window=int(sys.argv[1]), format=32)
event.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
event.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(event))
x.XFlush(d)
x.XCloseDisplay(d)
'''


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
    """Each answer goes in once the game waits at its question (a probe is handed over there):
    a click that arrives while the game still draws the question is dropped."""
    def answer_at_next_wait(x, y):
        window.screen()
        count = len(entries())
        window.click(x, y)
        if not window.handed_over(count + 1, 10):
            fail("setup click (%d, %d) was not taken" % (x, y))

    for x, y in [(208, 250)] + [(500, 117 + 36 * p) for p in (1, 2, 3)] + [(540, 90)]:
        answer_at_next_wait(x, y)
    if starting_points is not None:
        answer_at_next_wait(300, 350)
        window.screen()
        count = len(entries())
        window.type(str(starting_points))
        if not window.handed_over(count + 1 + len(str(starting_points)), 10):
            fail("the starting points were not taken")
    answer_at_next_wait(400, 240)  # open mode NO
    answer_at_next_wait(58, 378)   # notice time 0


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
            fail("the game ended by itself")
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
            fail("no question of the game on the board")
    fail("the game did not end within %d questions" % steps)


random.seed(5)
window = Window(["--seed", "5"])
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
os.remove(trace_path)
trace.reset()
window = Window(["--seed", "6"])
setup(window, None)
play(window, set(), stop_at="どの札を使う", steps=200)
window.close()
status = window.wait_exit(20)
if status != 0:
    fail("exit status %d after closing the window at the card choice" % status)
print("PASS")
PY
