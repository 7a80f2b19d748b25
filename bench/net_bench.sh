#!/bin/bash
# The network's load benchmark, on loopback only. For each count of rooms: starts one server
# (net_bench_server: `zarubatosu --serve` with its room and per-address limits raised) on a
# free port of 127.0.0.1 with a temporary --state-dir, starts that many rooms of 8 seats at once
# (4 bot persons, 4 computers, notice time 0, a closed game: net_bot), and measures until every
# game has ended or SECONDS_PER_STEP have passed: the server's CPU (from /proc/PID/stat) and
# resident memory per room, the bytes of a whole game, and the time from a bot's click to the
# first board frame after it, p50 and p99, and the server's threads at their peak. Then a bare WebSocket echo through Beast (ws_echo)
# with the click's size one way and the median frame's the other gives the reference round
# trip. Prints a line per count and the ratios to the echo.
# Usage: net_bench.sh BENCH_DIR [ROOMS ...]   (BENCH_DIR: build/<dir>/bench; ROOMS 10 100 1000)
# Environment: SECONDS_PER_STEP (default 120), THINK_MS (how long a board stands still before a
# bot answers, default 50), BOT_THREADS (default 4), STATE_BASE (where the temporary state folder
# is made; default BENCH_DIR, on the disk the build is on, not tmpfs), IO_THREADS (the server's
# network threads, default 3 as --serve has them), SERVER_CPUS (a CPU list for taskset: the
# server process is held to it, e.g. 3 for one core, and the bots and the echo are kept off
# it; default unset, no holding).
set -eu

usage="usage: net_bench.sh BENCH_DIR [ROOMS ...]"
bench=${1:?$usage}
shift
rooms=("${@:-10 100 1000}")
step_seconds=${SECONDS_PER_STEP:-120}
for tool in net_bench_server net_bot ws_echo; do
  [[ -x $bench/$tool ]] || { echo "net_bench: $bench/$tool is not built (-DZARUBATOSU_BENCHMARKS=ON)" >&2; exit 1; }
done
steps=$(echo ${rooms[*]} | wc -w)

exec timeout -k 10 $((steps * (step_seconds + 90) + 30)) python3 - "$bench" "$step_seconds" \
  "${THINK_MS:-50}" "${BOT_THREADS:-4}" "${IO_THREADS:-3}" "${SERVER_CPUS:-}" \
  "${STATE_BASE:-$bench}" ${rooms[*]} << 'PY'
import os, shutil, signal, socket, subprocess, sys, tempfile, time

bench, step_seconds, think_ms, bot_threads, io_threads, server_cpus, state_base = (
    sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6],
    sys.argv[7])
counts = [int(n) for n in sys.argv[8:]]
ticks = os.sysconf("SC_CLK_TCK")
page = os.sysconf("SC_PAGE_SIZE")


def cpu_seconds(pid):
    # utime and stime, fields 14 and 15; the name in field 2 may hold blanks.
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


def rss_mb(pid):
    with open(f"/proc/{pid}/statm") as statm:
        return int(statm.read().split()[1]) * page / 1e6


def threads(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("Threads:"):
                return int(line.split()[1])
    return 0


def held(command, cpus, keep_off):
    # The server on the CPUs asked for; whatever else the benchmark runs on the others.
    if not cpus:
        return command
    if not keep_off:
        return ["taskset", "-c", cpus] + command
    asked = set()
    for part in cpus.split(","):
        first, _, last = part.partition("-")
        asked.update(range(int(first), int(last or first) + 1))
    others = [str(c) for c in sorted(os.sched_getaffinity(0)) if c not in asked]
    return ["taskset", "-c", ",".join(others)] + command if others else command


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port, server, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline and server.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def figures(text):
    result, faults = {}, []
    for line in text.splitlines():
        if line.startswith("fault "):
            faults.append(line[6:])
            continue
        name, _, value = line.partition(" ")
        try:
            result[name] = float(value)
        except ValueError:
            pass
    return result, faults


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


rows = []
for count in counts:
    port = free_port()
    state = tempfile.mkdtemp(prefix="zarubatosu-net-bench-", dir=state_base)
    log = open(os.path.join(state, "server.log"), "w")
    server = subprocess.Popen(held(
        [f"{bench}/net_bench_server", "--room-limit", str(count + 10), "--address-limit",
         str(4 * count + 10), "--io-threads", io_threads, "--serve", "--listen", f"127.0.0.1:{port}", "--state-dir",
         os.path.join(state, "rooms")], server_cpus, False), stdout=log, stderr=subprocess.STDOUT)
    try:
        os.mkdir(os.path.join(state, "rooms"))
    except FileExistsError:
        pass
    if not wait_listening(port, server, 20):
        stop(server)
        sys.exit(f"net_bench: the server did not listen on 127.0.0.1:{port}")
    cpu0, rss0 = cpu_seconds(server.pid), rss_mb(server.pid)
    started = time.time()
    bots = subprocess.Popen(held(
        [f"{bench}/net_bot", "--port", str(port), "--rooms", str(count), "--seconds",
         str(step_seconds), "--think-ms", think_ms, "--threads", bot_threads], server_cpus, True),
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    peak, bots_cpu, peak_threads = rss0, 0.0, threads(server.pid)
    while bots.poll() is None and time.time() - started < step_seconds + 60:
        peak = max(peak, rss_mb(server.pid))
        peak_threads = max(peak_threads, threads(server.pid))
        try:
            bots_cpu = cpu_seconds(bots.pid)
        except OSError:
            pass
        time.sleep(0.5)
    if bots.poll() is None:
        bots.kill()
    out = bots.communicate()[0]
    wall = time.time() - started
    cpu = cpu_seconds(server.pid) - cpu0
    stop(server)
    log.close()
    shutil.rmtree(state, ignore_errors=True)
    got, faults = figures(out)
    if "rooms" not in got:
        sys.exit("net_bench: net_bot printed no figures:\n" + out)
    echo = subprocess.run(held(
        [f"{bench}/ws_echo", "--send", "33", "--answer",
         str(max(1, int(got.get("answer_bytes_median", 100)))), "--round-trips", "2000"],
        server_cpus, True), capture_output=True, text=True, timeout=60)
    echo_got, _ = figures(echo.stdout)
    row = dict(got)
    row.update(count=count, wall=wall, cpu=cpu, rss0=rss0, peak=peak, faults=faults,
               threads=peak_threads,
               echo_p50=echo_got.get("echo_p50_ms", 0), echo_p99=echo_got.get("echo_p99_ms", 0))
    rows.append(row)
    ended = int(got.get("rooms_ended", 0))
    print(f"rooms {count}: {ended} games ended, {int(got.get('rooms_cut', 0))} cut at "
          f"{step_seconds} s; {wall:.0f} s")
    print(f"  server CPU {cpu:.1f} s, {cpu / wall:.2f} cores, {cpu / count:.3f} s a room "
          f"({cpu / count / wall * 60:.3f} s a room-minute); resident {rss0:.0f} MB before, "
          f"peak {peak:.0f} MB, {(peak - rss0) / count:.2f} MB a room")
    print(f"  server threads at their peak: {peak_threads}"
          + (f" (held to CPUs {server_cpus})" if server_cpus else ""))
    if ended:
        print(f"  server CPU a game ended: {cpu / ended * 1000:.0f} ms (the cut games' share "
              f"included)")
        print(f"  a whole game (median): {got['game_bytes_median'] / 1e6:.2f} MB to its 4 "
              f"clients ({got['game_bytes_median'] / 4e3:.0f} KB a client) in "
              f"{int(got['game_frames_median'])} frames and "
              f"{int(got.get('game_texts_median', 0))} text messages, "
              f"{got['game_seconds_median']:.0f} s")
        if got.get("game_wire_bytes_median"):
            print(f"  on the wire (median): {got['game_wire_bytes_median'] / 4e3:.0f} KB a "
                  f"client a game")
    print(f"  the bots' process: {bots_cpu / wall:.2f} cores on {bot_threads} threads")
    print(f"  {int(got['clicks'])} clicks ({int(got['retries'])} retries), "
          f"{got['clicks'] / wall:.0f} a second; click to board p50 "
          f"{got['click_to_board_p50_ms']:.2f} ms, p99 {got['click_to_board_p99_ms']:.2f} ms "
          f"(median frame {int(got['answer_bytes_median'])} bytes)")
    print(f"  echo p50 {row['echo_p50']:.3f} ms, p99 {row['echo_p99']:.3f} ms; "
          f"p99 click to board / echo p99: "
          f"{got['click_to_board_p99_ms'] / max(row['echo_p99'], 1e-9):.1f}")
    for fault in faults:
        print(f"  fault: {fault}")
    sys.stdout.flush()
PY
