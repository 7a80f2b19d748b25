#!/bin/bash
# Measures the window's start on a virtual X server against a bare SDL window of the same size
# (bench/bare_window.cpp), the two started in turn, RUNS times each, under one X server. Both
# write a line at their first frame (ZARUBATOSU_FIRST_FRAME_LOG), so nothing polls the screen:
# the first frame is the boot clock at that line less the boot clock just before the start.
# Resident memory and threads are taken in the process at its first frame and again from
# outside a second later. With IDLE_SECONDS, the processor time the game uses while it waits
# at the first setup question is measured too (the goal is under 1 % of one core).
# Prints each run, the medians and the ratios of the game's medians to the bare window's.
# SDL's variables pass through (SDL_RENDER_DRIVER=opengl measures the OpenGL renderer).
# Usage: window_bench.sh PATH_TO_zarubatosu PATH_TO_bare_window [RUNS] [IDLE_SECONDS]
set -eu

usage="usage: window_bench.sh PATH_TO_zarubatosu PATH_TO_bare_window [RUNS] [IDLE_SECONDS]"
game=${1:?$usage}
bare=${2:?$usage}
runs=${3:-15}
idle_seconds=${4:-0}
for tool in xvfb-run python3; do
  command -v "$tool" > /dev/null || { echo "window_bench: $tool is not installed" >&2; exit 1; }
done

exec timeout -k 5 $((runs * (idle_seconds + 12) + 20)) \
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 - "$game" "$bare" "$runs" "$idle_seconds" << 'PY'
import os, re, signal, statistics, subprocess, sys, tempfile, time

game, bare, runs, idle_seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
ticks_per_second = os.sysconf("SC_CLK_TCK")
log = os.path.join(tempfile.mkdtemp(), "first_frame")
line_format = re.compile(r"first_frame_ms=(\d+) boot_clock_ms=([\d.]+) vm_rss_kb=(\d+) "
                         r"threads=(\d+)")


def cpu_seconds(pid):
    # utime and stime, fields 14 and 15; the name in field 2 may hold blanks, so split after it.
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks_per_second


def status_value(pid, key):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])


def first_frame_line(process):
    # A file's size is all that is asked while the program starts: no X request, no picture.
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and process.poll() is None:
        if os.path.exists(log) and os.path.getsize(log) > 0:
            with open(log) as f:
                found = line_format.search(f.read())
            if found:
                return found
        time.sleep(0.005)
    sys.exit(f"window_bench: no first frame from {process.args[0]} within 10 s")


def one_run(command, idle):
    if os.path.exists(log):
        os.remove(log)
    environment = dict(os.environ, ZARUBATOSU_FIRST_FRAME_LOG=log)
    start_ms = time.clock_gettime(time.CLOCK_BOOTTIME) * 1000
    process = subprocess.Popen(command, env=environment, stderr=subprocess.DEVNULL)
    try:
        found = first_frame_line(process)
        time.sleep(1)  # let start-up work settle
        result = {"frame": float(found[2]) - start_ms, "rss": int(found[3]) / 1024,
                  "threads": int(found[4]), "rss_later": status_value(process.pid, "VmRSS") / 1024,
                  "threads_later": status_value(process.pid, "Threads")}
        if idle > 0:
            before = cpu_seconds(process.pid)
            time.sleep(idle)
            result["idle"] = (cpu_seconds(process.pid) - before) / idle * 100
        process.send_signal(signal.SIGTERM)  # SDL sees it as a close
        result["status"] = process.wait(timeout=10)
    finally:
        if process.poll() is None:
            process.kill()
    return result


def describe(result):
    text = (f"first frame {result['frame']:6.1f} ms, at it {result['rss']:5.1f} MB in "
            f"{result['threads']:g} threads, a second later {result['rss_later']:5.1f} MB in "
            f"{result['threads_later']:g}")
    if "idle" in result:
        text += f", idle CPU {result['idle']:.2f} % of a core"
    return text + f", exit status {result['status']}"


programs = {"game": ([game, "--seed", "1"], idle_seconds), "bare": ([bare, "2"], 0)}
results = {"game": [], "bare": []}
for run in range(1, runs + 1):
    # Each run starts with the other program than the last, so that neither always goes first.
    for name in (["game", "bare"] if run % 2 else ["bare", "game"]):
        results[name].append(one_run(*programs[name]))
        print(f"run {run:2d} {name}: {describe(results[name][-1])}", flush=True)

medians = {}
for name, found in results.items():
    medians[name] = {key: statistics.median(r[key] for r in found) for key in found[0]
                     if key != "status"}
    print(f"median {name}: {describe(dict(medians[name], status=0)).rsplit(',', 1)[0]}")
print("game / bare: first frame %.2f, memory at it %.2f, threads at it %.2f" % tuple(
    medians["game"][key] / medians["bare"][key] for key in ("frame", "rss", "threads")))
PY
