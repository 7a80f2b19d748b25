#!/bin/bash
# `zarubatosu --serve` stopped by SIGTERM and by SIGINT while a room plays, its host and a
# second seat connected and the host reading nothing: each time it ends with status 0 and
# nothing on stderr, and its room comes back at the next start of the same state folder, where
# the host's link still holds its seat.
# Usage: serve_stop.sh PATH_TO_zarubatosu
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

timeout 240 python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, re, signal, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from room_host import Host, free_port, start_server
from window_support import fail

state = os.path.join(work, "rooms")
os.makedirs(state)


def stopped(server, name, stderr):
    server.send_signal(getattr(signal, name))
    status = server.wait(timeout=60)
    with open(stderr, encoding="utf-8", errors="replace") as f:
        said = f.read()
    if status != 0 or said:
        fail("the server stopped by %s ended with status %d, saying:\n%s" % (name, status, said))


def serve(port, stderr):
    # The page is not served: the browser build is not beside the program here.
    return start_server(binary, port, ["--state-dir", state, "--web-root", work],
                        open(stderr, "w"))


def hello(port, link):
    fields = dict(re.findall(r"(room|seat|token)=([0-9a-f]+)", link))
    client = Host(port)
    client.send({"type": "hello", "version": 2, "room": fields["room"],
                 "seat": int(fields["seat"]), "token": fields["token"]})
    return client, client.until(lambda m: m["type"] in ("welcome", "refused"), "its welcome")


port = free_port()
stderr = os.path.join(work, "first.txt")
server = serve(port, stderr)
host = Host(port)
host.send({"type": "hello", "version": 2, "create": True})
welcome = host.until(lambda m: m["type"] == "welcome", "its welcome")
# Four seats, persons 1 and 4, a closed game, notices without a pause.
for x, y in [(208, 250), (500, 150), (540, 90), (328, 135), (400, 240), (58, 378)]:
    host.send({"type": "click", "x": x, "y": y})
    time.sleep(0.3)
links = host.until(lambda m: m["type"] == "links", "the invitations")["links"]
guest, answer = hello(port, [l["link"] for l in links if l["seat"] == 4][0])
if answer["type"] != "welcome":
    fail("seat 4 was refused: %s" % answer)
# The battle plays on while the host reads nothing more.
time.sleep(2)
stopped(server, "SIGTERM", stderr)

stderr = os.path.join(work, "second.txt")
server = serve(port, stderr)
again, answer = hello(port, welcome["link"])
if answer["type"] != "welcome" or answer["room"] != welcome["room"]:
    fail("the room did not come back after SIGTERM: %s" % answer)
stopped(server, "SIGINT", stderr)
print("PASS: the server ended with status 0 on SIGTERM and SIGINT and kept its room")
PY
