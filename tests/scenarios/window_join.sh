#!/bin/bash
# --join in a real window against the program's own server on 127.0.0.1: a scripted host (a
# WebSocket client of this script's own) makes a room, answers the setup (four seats, seats 1
# and 4 persons, a closed game, notices without a pause) and reads the invitation of seat 4;
# `zarubatosu --join LINK` takes that seat, which the server then reports here, shows the
# room's battle board (F12 saves it, pixel for pixel what the window shows), and when its
# window is closed it ends with status 0, its seat away, and the board it showed last in
# its --text-dump.
# Usage: window_join.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 120 1920x1080x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from room_host import Host, free_port, start_server
from window_support import Trace, Window, close_window, fail, read_png

port = free_port()
server = start_server(binary, port)
try:
    host = Host(port)
    host.send({"type": "hello", "version": 2, "create": True})
    welcome = host.until(lambda m: m["type"] == "welcome", "its welcome")
    if welcome["seat"] != 1 or not welcome["host"]:
        fail("the host's welcome: %s" % welcome)
    for x, y in [(208, 250), (500, 150), (540, 90), (328, 135), (400, 240), (58, 378)]:
        host.send({"type": "click", "x": x, "y": y})
        time.sleep(0.3)
    links = host.until(lambda m: m["type"] == "links", "the invitations")["links"]
    invitation = [l["link"] for l in links if l["seat"] == 4]
    if len(invitation) != 1:
        fail("the invitations: %s" % links)

    pictures = os.path.join(work, "pictures")
    os.makedirs(pictures)
    os.environ["XDG_PICTURES_DIR"] = pictures
    dump = os.path.join(work, "last.txt")
    window = Window(binary, ["--join", invitation[0], "--scale", "1", "--text-dump", dump],
                    Trace(os.path.join(work, "trace.txt")))

    def seat_four(state):
        return lambda m: m["type"] == "seats" and any(
            s["seat"] == 4 and s["state"] == state for s in m["seats"])

    host.until(seat_four("here"), "seat 4 taken")
    # The battle board reaches the window: F12 saves what it shows, which is no title screen
    # and no black board.
    deadline, shot = time.time() + 20, None
    while time.time() < deadline and shot is None:
        subprocess.run(["xdotool", "key", "--window", window.window, "F12"], check=True)
        time.sleep(0.5)
        for folder, _, names in os.walk(pictures):
            for name in names:
                width, height, rgb = read_png(os.path.join(folder, name))
                if (width, height) != (640, 432):
                    fail("the screenshot is %dx%d" % (width, height))
                if any(rgb):
                    shot = name
                else:
                    os.remove(os.path.join(folder, name))
    if shot is None:
        fail("the window never showed a board")
    close_window(window.window)
    status = window.process.wait(timeout=20)
    if status != 0:
        fail("the window ended with status %d" % status)
    host.until(seat_four("away"), "seat 4 away after its window closed")
    with open(dump, encoding="utf-8") as f:
        rows = f.read().split("\n")
    if not any("PLAYER" in row for row in rows) or not any(r.startswith("4 ") for r in rows):
        fail("the last board is no battle board:\n" + "\n".join(rows))
    print("PASS: --join showed the room's board and left its seat on close")
finally:
    server.terminate()
    server.wait(timeout=10)
PY
