#!/bin/bash
# Runs the program headless through the setup questions and checks what it shows and how it
# ends: the title at its cells, the dumps, and the exit status of each way of ending.
set -u
bin="$1"
source "$(dirname "$0")/headless_checks.bash"

# Line N (from 1) of a file.
line() { sed -n "${2}p" "$1"; }

pad() { printf "%${1}s%s" "" "$2"; }

# Five players, seat 2 a person, temperament 5, open mode NO; the script runs out at the
# notice-time question.
cat >"$work/setup.txt" <<'SCRIPT'
# number of players
click 250 250
click 500 173
click 500 90
click 300 130
click 400 240
SCRIPT
expect_status 3 "$bin" --headless --script "$work/setup.txt" --seed 11 \
  --text-dump "$work/text.txt" --colour-dump "$work/colour.txt" --trace "$work/trace.txt" \
  --screenshot "$work/board.png"

# The first wait shows the title: row 2 is the trace's third line after "wait 1 click".
[ "$(line "$work/trace.txt" 1)" = "wait 1 click" ] || fail "first trace line: $(line "$work/trace.txt" 1)"
[ "$(line "$work/trace.txt" 4)" = "$(pad 50 'for WINDOWS 95')" ] || fail "for WINDOWS 95 not at (50, 2)"
[ "$(line "$work/trace.txt" 7)" = "$(pad 60 'Ver. 3.0')" ] || fail "Ver. 3.0 not at (60, 5)"
[ "$(line "$work/trace.txt" 10)" = "$(pad 27 'プレイヤーは何人ですか ?')" ] || fail "player count question"
# The second wait is the controls question, seat 5 the person by default.
grep -qx "$(pad 16 'プレイヤー  5')$(pad 7 '人間')" "$work/trace.txt" || fail "seat 5 row"
grep -q "ＯＰＥＮ　ＭＯＤＥ にしますか ?" "$work/trace.txt" || fail "open-mode question"
[ "$(grep -c '^wait ' "$work/trace.txt")" -eq 6 ] || fail "expected 6 waits in the trace"
[ "$(tail -n 25 "$work/trace.txt" | head -n 1)" = "wait 6 click" ] || fail "last wait is not a click"

[ "$(wc -l <"$work/text.txt")" -eq 24 ] || fail "text dump is not 24 lines"
[ "$(wc -l <"$work/colour.txt")" -eq 24 ] || fail "colour dump is not 24 lines"
[ "$(head -c 8 "$work/board.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "screenshot is not a PNG"

# The whole setup, then the battle: ends with 0 at close or when the program finishes.
{ cat "$work/setup.txt"; printf 'click 100 380\nclose\n'; } >"$work/full.txt"
expect_status 0 "$bin" --headless --script "$work/full.txt" --seed 11 --text-dump "$work/dealt.txt"
# The same seed and script deal the same board.
expect_status 0 "$bin" --headless --script "$work/full.txt" --seed 11 --text-dump "$work/again.txt"
cmp -s "$work/dealt.txt" "$work/again.txt" || fail "same seed, different board"

# close ends the program with 0 and still writes the dump.
printf 'click 250 250\nclose\n' >"$work/close.txt"
expect_status 0 "$bin" --headless --script "$work/close.txt" --text-dump "$work/closed.txt"
# The close came at the controls question, which is on the board.
grep -q "プレイヤー  1" "$work/closed.txt" || fail "no dump of the controls question after close"

# The script from standard input.
printf 'close\n' | "$bin" --headless --script - >/dev/null 2>&1 || fail "script from stdin"

# Script errors name the line; a usage error is one line that names the fault and --help.
printf 'click 250 250\n\n# comment\nclick two 3\n' >"$work/bad.txt"
expect_status 2 "$bin" --headless --script "$work/bad.txt"
grep -q "line 4" "$work/err" || fail "bad script line not named: $(cat "$work/err")"
expect_status 2 "$bin" --headless --script "$work/missing.txt"
# A script is read a line at a time: an endless line is refused within its first bytes.
expect_status 2 timeout 60 "$bin" --headless --script /dev/zero
[ "$(cat "$work/err")" = "zarubatosu: script /dev/zero: line 1: longer than 4096 bytes" ] ||
  fail "an endless script line: $(head -c 300 "$work/err")"
expect_status 2 "$bin" --bogus
[ "$(wc -l < "$work/err")" -eq 1 ] && grep -q "'--bogus'.*--help" "$work/err" ||
  fail "an unknown option is not one line naming it and --help: $(cat "$work/err")"
expect_status 2 "$bin" --simulate 5 --players 9
grep -q "^zarubatosu: --players needs a whole number from 4 to 8, not '9'" "$work/err" ||
  fail "a bad simulation value: $(cat "$work/err")"
expect_status 2 "$bin" --script "$work/close.txt"
expect_status 2 "$bin" --headless --scale 17
expect_status 2 "$bin" --headless --trace "$work/no/such/dir/trace.txt"
expect_status 0 "$bin" --help
grep -q "^usage: zarubatosu" "$work/out" || fail "--help prints no usage"
expect_status 0 "$bin" --version
[ "$(cat "$work/out")" = "zarubatosu 3.0" ] || fail "--version prints $(cat "$work/out")"

# A dump that cannot be written ends the run with 1, after a clean end or a script that ran out.
expect_status 1 "$bin" --headless --script "$work/close.txt" --text-dump "$work/no/such/dir/t"
expect_status 1 "$bin" --headless --screenshot "$work/no/such/dir/p.png"

[ "$failures" -eq 0 ] || exit 1
echo "setup_headless: all checks passed"
