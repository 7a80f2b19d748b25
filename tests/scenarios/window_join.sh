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
import base64, json, os, socket, struct, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from window_support import Trace, Window, close_window, fail, read_png


class Host:
    """The room's host: a WebSocket client of its own on 127.0.0.1."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall(("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                             "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                             "Sec-WebSocket-Version: 13\r\n\r\n" % (port, key)).encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            self.buffer += self.receive()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            fail("the server did not take the WebSocket: %r" % head)

    def receive(self):
        chunk = self.socket.recv(65536)
        if not chunk:
            fail("the server closed the host's connection")
        return chunk

    def exactly(self, n):
        while len(self.buffer) < n:
            self.buffer += self.receive()
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def frame(self, opcode, data):
        mask = os.urandom(4)
        size = len(data)
        header = bytes([0x80 | opcode]) + (bytes([0x80 | size]) if size < 126 else
                                            bytes([0xFE]) + struct.pack(">H", size))
        self.socket.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def send(self, message):
        self.frame(1, json.dumps(message).encode())

    def message(self):
        """The next whole message, text as its JSON, a board as None; pings answered."""
        payload, kind = b"", None
        while True:
            first, second = self.exactly(2)
            size = second & 0x7F
            if size == 126:
                size = struct.unpack(">H", self.exactly(2))[0]
            elif size == 127:
                size = struct.unpack(">Q", self.exactly(8))[0]
            data = self.exactly(size)
            opcode = first & 0x0F
            if opcode == 9:
                self.frame(10, data)
                continue
            if opcode == 8:
                fail("the server closed the host's connection: %r" % data[2:])
            if opcode in (1, 2):
                kind = opcode
            payload += data
            if first & 0x80:
                return json.loads(payload) if kind == 1 else None

    def until(self, test, what, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            message = self.message()
            if message is not None and test(message):
                return message
        fail("the host never heard " + what)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
server = subprocess.Popen([binary, "--serve", "--listen", "127.0.0.1:%d" % port],
                          stdout=subprocess.PIPE, text=True)
try:
    if "serving at http://127.0.0.1:%d/" % port not in server.stdout.readline():
        fail("the server did not start")
    host = Host(port)
    host.send({"type": "hello", "version": 1, "create": True})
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
