#!/bin/bash
# `zarubatosu --host` in a real window: one command serves on 127.0.0.1, makes a room and
# plays its host's seat. The host answers the setup in the window (four seats, seats 1 and 4
# persons, a closed game, notices without a pause); standard output tells the host's own link
# and seat 4's; the window's waiting room shows seat 4's QR code, which zbarimg reads off the
# window's screenshot (F12) as that link; a guest of this script's own takes seat 4 with it,
# the battle starts, and closing the window ends the program with status 0.
# Usage: window_host.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 120 1920x1080x24 "xdotool zbarimg" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, queue, subprocess, sys, threading, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from room_host import Host, free_port
from window_support import Window, close_window, fail, layout

port = free_port()
pictures = os.path.join(work, "pictures")
os.makedirs(pictures)
os.environ["XDG_PICTURES_DIR"] = pictures
process = subprocess.Popen([binary, "--host", "--listen", "127.0.0.1:%d" % port, "--scale", "1"],
                           stdout=subprocess.PIPE, stderr=open(os.path.join(work, "stderr"), "w"),
                           text=True)
said = queue.Queue()
threading.Thread(target=lambda: [said.put(line.strip()) for line in process.stdout],
                 daemon=True).start()


def line_with(text, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            line = said.get(timeout=0.5)
        except queue.Empty:
            continue
        if text in line:
            return line
    fail("standard output never said %r" % text)


def screenshot():
    for name in os.listdir(pictures):
        os.remove(os.path.join(pictures, name))
    subprocess.run(["xdotool", "key", "--window", window.window, "F12"], check=True)
    deadline = time.time() + 10
    while time.time() < deadline:
        shots = [os.path.join(f, n) for f, _, names in os.walk(pictures) for n in names]
        if shots:
            time.sleep(0.3)
            return shots[0]
        time.sleep(0.1)
    fail("F12 saved no screenshot")


try:
    if line_with("serving at") != "zarubatosu: serving at http://127.0.0.1:%d/" % port:
        fail("the server's address is not the one of --listen")
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                          str(process.pid)], capture_output=True, text=True, timeout=15)
    window = Window.__new__(Window)
    window.window = out.stdout.split()[0]
    window.x, window.y, width, height = window.geometry()
    window.resized(width, height)
    own = line_with("your own link")
    if "http://127.0.0.1:%d/#room=" % port not in own:
        fail("the host's own link: %s" % own)
    for x, y in [(208, 250), (500, 150), (540, 90), (328, 135), (400, 240), (58, 378)]:
        window.click(x, y)
        time.sleep(0.3)
    invitation = line_with("seat 4's link: ").split("seat 4's link: ")[1]

    # The waiting room's QR code, read off the window's own picture.
    time.sleep(0.5)
    shot = screenshot()
    decoded = subprocess.run(["zbarimg", "--raw", "-q", shot], capture_output=True,
                             text=True).stdout.strip()
    if decoded != invitation:
        fail("the QR code reads %r, not seat 4's link %r" % (decoded, invitation))

    room = invitation.split("#room=")[1].split("&")[0]
    token = invitation.split("&token=")[1]
    guest = Host(port)
    guest.send({"type": "hello", "version": 2, "room": room, "seat": 4, "token": token})
    guest.until(lambda m: m["type"] == "welcome" and m["seat"] == 4, "seat 4's welcome")
    guest.until(lambda m: m["type"] == "seats" and all(
        s["state"] == "here" for s in m["seats"]), "every seat here")
    close_window(window.window)
    status = process.wait(timeout=20)
    if status != 0:
        fail("--host ended with status %d" % status)
    print("PASS: --host served, its window's QR code read back as seat 4's link, and the "
          "guest took the seat")
finally:
    if process.poll() is None:
        process.kill()
        process.wait(timeout=10)
PY
