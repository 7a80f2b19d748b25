"""Plays a whole game through the pipe mode: the events go to the program's standard input one
line at a time, and each answer is chosen from the screen and the state read back from the
trace, which comes through a FIFO. Seat 4 of four is the person; the game ends with NO on
"REPLAY ?". Usage: pipe_client.py PATH_TO_zarubatosu WORK_DIR SEED"""
import json, os, random, subprocess, sys

binary, work, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
random.seed(seed)

# The setup: four seats, seat 4 the person, temperament, open mode NO, notice time 0.
SETUP = [(208, 250), (540, 90), (300, 130), (400, 240), (58, 378)]
CARDS = [(578, 229 + 25 * c) for c in range(1, 7)]
SHIPS = [(72 * k - 40, 108 * q - 54) for k in range(1, 8) for q in (1, 2, 3)]
PLAYERS = [(550, 238 + 42 * q) for q in (1, 2, 3)]
OTHERS = [(300, 200), (600, 387), (578, 415), (585, 307)]  # go on, back, discard, YES
REPLAY_NO = (585, 357)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def read_entry(trace):
    """One trace entry: the number and kind of the wait, the 24 rows and the state."""
    head = trace.readline()
    if not head:
        return None
    words = head.split()
    if len(words) != 3 or words[0] != "wait":
        fail("not a wait line: %r" % head)
    rows = [trace.readline().rstrip("\n") for _ in range(24)]
    return int(words[1]), words[2], rows, json.loads(trace.readline())


def answer(rows, state):
    if "REPLAY ?" in rows[12]:
        return REPLAY_NO
    if state["PlayerTable"][state["CurrentPlayer"]]["Control"] != 1:
        return OTHERS[0]  # a computer's turn: only notices wait for a click
    if "どの札" in rows[12]:
        return random.choice(CARDS + [OTHERS[2]])
    if "誰を攻撃" in rows[13]:
        return random.choice(PLAYERS)
    return random.choice(SHIPS + CARDS + PLAYERS + OTHERS)


fifo = os.path.join(work, "trace")
os.mkfifo(fifo)
game = subprocess.Popen(
    [binary, "--headless", "--script", "-", "--seed", str(seed), "--trace", fifo,
     "--state-dump", os.path.join(work, "state.json"), "--text-dump",
     os.path.join(work, "text.txt")],
    stdin=subprocess.PIPE, text=True, encoding="utf-8")
waits, person_turns, replay = 0, set(), False
with open(fifo, encoding="utf-8") as trace:
    setup = list(SETUP)
    while (entry := read_entry(trace)) is not None:
        number, kind, rows, state = entry
        waits += 1
        if number != waits:
            fail("wait %d numbered %d" % (waits, number))
        if state["version"] != 1 or len(state["PlayerTable"]) != 9:
            fail("unexpected state layout at wait %d" % number)
        if replay:
            fail("a wait after NO on REPLAY ?")
        if kind == "pause":
            fail("a pause took a line")
        if setup:
            x, y = setup.pop(0)
        else:
            x, y = answer(rows, state)
            replay = (x, y) == REPLAY_NO
            if state["PlayerTable"][state["CurrentPlayer"]]["Control"] == 1:
                person_turns.add(state["TurnIndex"])
        if waits > 200000:
            fail("no end after %d waits" % waits)
        game.stdin.write("click %d %d\n" % (x, y))
        game.stdin.flush()
game.stdin.close()
status = game.wait(30)
if status != 0:
    fail("exit status %d" % status)
if not replay:
    fail("the game ended without REPLAY ?")
if not person_turns:
    fail("the person never had a turn")
with open(os.path.join(work, "state.json"), encoding="utf-8") as dump:
    final = json.load(dump)
if final["PlayerTable"][4]["Control"] != 1 or final["PlayerCount"] != 4:
    fail("the state dump does not show the setup")
print("pipe client: %d waits, the person played" % waits)
