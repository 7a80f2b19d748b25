#!/bin/bash
# Saving and loading headless: --save writes the game at every turn start, --resume and
# --load-state go on from it to the very board the first run stopped at, a file that is refused
# stops the program before anything else happens, a save that cannot be written is told once,
# and the end of the game removes the save.
# Usage: save_headless.sh PATH_TO_zarubatosu
set -u
bin=${1:?usage: save_headless.sh PATH_TO_zarubatosu}
source "$(dirname "$0")/headless_checks.bash"

# Four seats, the last a person: temperament 5, open mode NO, notice time 0. The computers
# play until the person's first question, where the script runs out.
printf 'click 208 250\nclick 540 90\nclick 328 135\nclick 400 240\nclick 58 378\n' >"$work/setup.txt"
: >"$work/none.txt"
save=$work/game.json

expect_status 3 "$bin" --headless --seed 5 --script "$work/setup.txt" --save "$save" \
  --text-dump "$work/first.txt"
[[ -s $save ]] || fail "--save wrote nothing"
grep -q '"RandomState":"[0-9a-f]\{16\}","NextSetupSeed":6}' "$save" ||
  fail "the save lacks the random state or the next seed: $(tail -c 80 "$save")"

expect_status 3 "$bin" --headless --resume --save "$save" --script "$work/none.txt" \
  --text-dump "$work/resumed.txt"
cmp -s "$work/first.txt" "$work/resumed.txt" || fail "--resume stopped on another board"
expect_status 3 "$bin" --headless --load-state "$save" --script "$work/none.txt" \
  --text-dump "$work/loaded.txt"
cmp -s "$work/first.txt" "$work/loaded.txt" || fail "--load-state stopped on another board"

# A refused file: one line, status 2, and neither the trace nor the dump is written.
sed 's/"OpenMode":[0-9]/"OpenMode":5/' "$save" >"$work/bad.json"
expect_status 2 "$bin" --headless --load-state "$work/bad.json" --trace "$work/trace.txt" \
  --text-dump "$work/bad.txt"
[[ $(cat "$work/err") == "zarubatosu: $work/bad.json: OpenMode is 5, not from 0 to 3" ]] ||
  fail "the refusal says: $(cat "$work/err")"
[[ -e $work/trace.txt || -e $work/bad.txt ]] && fail "a refused file still wrote files"
expect_status 2 "$bin" --headless --load-state "$work/missing.json"
[[ $(cat "$work/err") == "zarubatosu: there is no saved game at $work/missing.json" ]] ||
  fail "a missing --load-state file says: $(cat "$work/err")"
printf 'seed 4\n' >"$work/seeded.txt"
expect_status 2 "$bin" --headless --resume --save "$save" --script "$work/seeded.txt"
[[ $(cat "$work/err") == "zarubatosu: the script's seed line has no use with a loaded game: remove it" ]] ||
  fail "a seed line with --resume says: $(cat "$work/err")"

# --resume without a save says so and starts a new game at the title.
expect_status 3 "$bin" --headless --resume --save "$work/none.json" --text-dump "$work/new.txt"
[[ $(head -1 "$work/err") == "zarubatosu: there is no saved game at $work/none.json: a new game starts" ]] ||
  fail "a resume without a save says: $(cat "$work/err")"
# Without a script the run stops at the title's wait, and says why.
[[ $(sed -n 2p "$work/err") == "zarubatosu: --headless without --script has no events: the program stopped at its first wait (give a script, or --script - to answer on standard input)" ]] ||
  fail "a headless run without a script says: $(cat "$work/err")"
grep -q "for WINDOWS 95" "$work/new.txt" || fail "a resume without a save did not show the title"

# A save that cannot be written is told once, and the game goes on to the same board.
: >"$work/file"
expect_status 3 "$bin" --headless --seed 5 --script "$work/setup.txt" \
  --save "$work/file/game.json" --text-dump "$work/unsaved.txt"
[[ $(grep -c "cannot save the game" "$work/err") -eq 1 && $(wc -l <"$work/err") -eq 1 ]] ||
  fail "a save that cannot be written is not told exactly once: $(cat "$work/err")"
cmp -s "$work/first.txt" "$work/unsaved.txt" || fail "the game did not go on without its save"

# Computers only: the game runs to "REPLAY ?", where the script runs out with the save of the
# last turn start in place; resumed and answered NO, the game ends and its save is gone.
printf 'click 208 250\nclick 500 261\nclick 540 90\nclick 328 135\nclick 58 378\n' \
  >"$work/computers.txt"
expect_status 3 "$bin" --headless --seed 2 --script "$work/computers.txt" --save "$save" \
  --text-dump "$work/victory.txt"
grep -q "REPLAY ?" "$work/victory.txt" || fail "the computers' game did not reach REPLAY ?"
[[ -s $save ]] || fail "no save before REPLAY ? was answered"
printf 'click 585 357\n' >"$work/no.txt"
expect_status 0 "$bin" --headless --resume --save "$save" --script "$work/no.txt"
[[ -e $save ]] && fail "the save is still there after the game's end"

if [[ $failures -ne 0 ]]; then
  echo "$failures failures"
  exit 1
fi
echo "PASS"
