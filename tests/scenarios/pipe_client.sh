#!/bin/bash
# A program plays whole games through the pipe mode (pipe_client.py); then a script line that
# cannot be read is found only when it is reached, with exit status 2, and an endless line is
# refused before it fills the memory.
# Usage: pipe_client.sh PATH_TO_zarubatosu
set -u
bin="$1"
here="$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
failures=0

for seed in 1 2; do
  mkdir "$work/$seed"
  timeout 100 python3 "$here/pipe_client.py" "$bin" "$work/$seed" "$seed" ||
    { echo "FAIL: pipe client, seed $seed" >&2; failures=$((failures + 1)); }
done

# The bad third line is read only at the third wait, after two traced screens.
printf 'click 208 250\nclick 540 90\nclick x 1\n' |
  "$bin" --headless --script - --trace "$work/bad-trace" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || { echo "FAIL: bad line gave $status" >&2; failures=$((failures + 1)); }
grep -q "line 3" "$work/err" || { echo "FAIL: $(cat "$work/err")" >&2; failures=$((failures + 1)); }
[ "$(grep -c '^wait ' "$work/bad-trace")" -eq 3 ] ||
  { echo "FAIL: the bad line was not read at the third wait" >&2; failures=$((failures + 1)); }

# A client that never ends its line is refused within the line's first bytes.
yes | tr -d '\n' | timeout 60 "$bin" --headless --script - 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || { echo "FAIL: an endless line gave $status" >&2; failures=$((failures + 1)); }
[ "$(cat "$work/err")" = "zarubatosu: script standard input: line 1: longer than 4096 bytes" ] ||
  { echo "FAIL: $(head -c 300 "$work/err")" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "pipe_client: all checks passed"
