#!/bin/bash
# The battle log headless: --log FILE writes a whole game of four computers (seed 21) as the
# expected lines beside this script, and the game plays exactly as without it (the same trace
# and state); with --lang en the log speaks English; the log stands written when a script runs out at a person's question; a log that
# cannot be opened stops the program before anything happens.
# Usage: log_headless.sh PATH_TO_zarubatosu
set -u
bin=${1:?usage: log_headless.sh PATH_TO_zarubatosu}
source "$(dirname "$0")/headless_checks.bash"

# Four seats, the last switched to the computer too, temperament 5, notice time 0, and NO to
# "REPLAY ?".
printf 'click 208 250\nclick 500 261\nclick 540 90\nclick 328 135\nclick 58 378\nclick 585 357\n' \
  >"$work/computers.txt"
expect_status 0 "$bin" --headless --seed 21 --script "$work/computers.txt" --log "$work/log.txt" \
  --trace "$work/trace-log.txt" --state-dump "$work/state-log.json"
diff -u "$(dirname "$0")/log_headless.expected" "$work/log.txt" >"$work/diff" ||
  fail "the log differs from the expected one:$(head -40 "$work/diff")"
expect_status 0 "$bin" --headless --seed 21 --script "$work/computers.txt" \
  --trace "$work/trace.txt" --state-dump "$work/state.json"
cmp -s "$work/trace.txt" "$work/trace-log.txt" || fail "the log changed the trace"
cmp -s "$work/state.json" "$work/state-log.json" || fail "the log changed the game's state"
# The same game on the English board: a line for each line, in the English catalogue's words.
expect_status 0 "$bin" --headless --seed 21 --lang en --script "$work/computers.txt" \
  --log "$work/english.txt"
[[ $(wc -l <"$work/english.txt") == $(wc -l <"$work/log.txt") ]] ||
  fail "the English log has $(wc -l <"$work/english.txt") lines, the Japanese one $(wc -l <"$work/log.txt")"
[[ $(sed -n 2,3p "$work/english.txt") == $'3 Sub → 2 DUKEYORK Hit!!\n3 → 2 DUKEYORK Sunk !! +6' ]] ||
  fail "the English log begins: $(head -3 "$work/english.txt")"

# A person at seat 4: the computers play until its first question, where the script runs out.
printf 'click 208 250\nclick 540 90\nclick 328 135\nclick 400 240\nclick 58 378\n' >"$work/person.txt"
expect_status 3 "$bin" --headless --seed 5 --script "$work/person.txt" --log "$work/person-log.txt"
[[ $(head -1 "$work/person-log.txt") == "== 戦闘開始 ==" ]] ||
  fail "the log of the first turns begins: $(head -1 "$work/person-log.txt")"

expect_status 2 "$bin" --headless --script "$work/person.txt" --log "$work/missing/log.txt"
[[ $(cat "$work/err") == "zarubatosu: cannot open the log $work/missing/log.txt: No such file or directory" ]] ||
  fail "a log that cannot be opened says: $(cat "$work/err")"

((failures == 0)) && echo "PASS"
((failures == 0))
