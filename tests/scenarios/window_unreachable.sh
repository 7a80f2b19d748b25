#!/bin/bash
# --join of a server that is not there (a closed port of 127.0.0.1): the board says what the
# window is doing while it tries (F12 saves it: not a black board), and after its attempts the
# window ends with status 1 and one line on standard error that names the server, within
# a bound of time.
# Usage: window_unreachable.sh PATH_TO_zarubatosu
set -u

source "$(dirname "$0")/virtual_x.bash"
run_in_virtual_x 90 1280x1024x24 "xdotool" "$@"

python3 - "$bin" "$work" "$(dirname "$0")" << 'PY'
import os, subprocess, sys, time

binary, work = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from room_host import free_port
from window_support import Trace, Window, fail, read_png

port = free_port()  # nothing listens there
pictures = os.path.join(work, "pictures")
os.makedirs(pictures)
os.environ["XDG_PICTURES_DIR"] = pictures
link = "http://127.0.0.1:%d/#room=0123456789abcdef&seat=2&token=%s" % (port, "0" * 32)
started = time.time()
window = Window(binary, ["--join", link, "--scale", "1"], Trace(os.path.join(work, "trace.txt")))
time.sleep(1)
subprocess.run(["xdotool", "key", "--window", window.window, "F12"], check=True)
status = window.wait_exit(40)
took = time.time() - started
with open(os.path.join(work, "stderr"), encoding="utf-8") as f:
    lines = [line for line in f.read().split("\n") if line]
expected = "zarubatosu: cannot reach 127.0.0.1:%d after 5 attempts: Connection refused" % port
if status != 1 or lines != [expected]:
    fail("status %d, stderr %r, not 1 and %r" % (status, lines, expected))
shots = [os.path.join(folder, name) for folder, _, names in os.walk(pictures) for name in names]
if len(shots) != 1 or not any(read_png(shots[0])[2]):
    fail("the board said nothing while it tried: %s" % shots)
print("PASS: --join of a closed port ended with status 1 after %.1f s: %s" % (took, lines[0]))
PY
