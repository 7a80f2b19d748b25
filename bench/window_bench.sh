#!/bin/bash
# Measures the window on a virtual X server: the time from start to the first frame on screen,
# and the processor time the game uses while it waits at the first setup question (the goal is
# under 1 % of one core). Prints each run and the medians.
# Usage: window_bench.sh PATH_TO_zarubatosu [RUNS] [IDLE_SECONDS]
set -eu

bin=${1:?usage: window_bench.sh PATH_TO_zarubatosu [RUNS] [IDLE_SECONDS]}
runs=${2:-3}
idle_seconds=${3:-10}
for tool in xvfb-run xdotool xwd python3; do
  command -v "$tool" > /dev/null || { echo "window_bench: $tool is not installed" >&2; exit 1; }
done

exec timeout -k 5 $((runs * (idle_seconds + 20) + 10)) \
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 - "$bin" "$runs" "$idle_seconds" << 'PY'
import os, signal, statistics, subprocess, sys, time

binary, runs, idle_seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
ticks_per_second = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    # utime and stime, fields 14 and 15; the name in field 2 may hold blanks, so split after it.
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks_per_second


def poll(what, seconds, probe):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.005)
    sys.exit(f"window_bench: {what} within {seconds} s")


def mapped_window(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def shows_board(window):
    # Anything but black in the window's pixels means a frame has been presented; a fresh
    # window shows only black.
    dump = subprocess.run(["xwd", "-id", window, "-silent"], capture_output=True).stdout
    header_size = int.from_bytes(dump[0:4], "big")
    colours = int.from_bytes(dump[76:80], "big")
    pixels = dump[header_size + 12 * colours:]
    return len(pixels) > 0 and pixels.count(0) < len(pixels) - 1000


def one_run():
    start = time.monotonic()
    game = subprocess.Popen([binary, "--seed", "1"], stderr=subprocess.DEVNULL)
    try:
        window = poll("no window", 10, lambda: mapped_window(game.pid))
        mapped = time.monotonic() - start
        poll("no frame", 10, lambda: shows_board(window))
        frame = time.monotonic() - start
        time.sleep(1)  # let start-up work settle before the idle measurement
        before = cpu_seconds(game.pid)
        time.sleep(idle_seconds)
        idle = (cpu_seconds(game.pid) - before) / idle_seconds * 100
        game.send_signal(signal.SIGTERM)  # the window sees it as a close
        status = game.wait(timeout=10)
    finally:
        if game.poll() is None:
            game.kill()
    return mapped * 1000, frame * 1000, idle, status


results = []
for run in range(1, runs + 1):
    mapped_ms, frame_ms, idle, status = one_run()
    results.append((mapped_ms, frame_ms, idle))
    print(f"run {run}: window mapped {mapped_ms:.0f} ms, first frame {frame_ms:.0f} ms, "
          f"idle CPU {idle:.2f} % of a core, exit status {status}", flush=True)
print(f"median: window mapped {statistics.median(r[0] for r in results):.0f} ms, "
      f"first frame {statistics.median(r[1] for r in results):.0f} ms, "
      f"idle CPU {statistics.median(r[2] for r in results):.2f} % of a core")
PY
