#!/bin/bash
# Games started without --seed: each takes a seed of its own from the system's random source,
# shown in the state dump, the save and the recording, and --seed with that seed deals the same
# game again.
# Usage: seed_headless.sh PATH_TO_zarubatosu
set -u
bin=${1:?usage: seed_headless.sh PATH_TO_zarubatosu}
source "$(dirname "$0")/headless_checks.bash"

# Four computers, notice time 0: a whole game, saved at every turn start, up to "REPLAY ?".
printf 'click 208 250\nclick 500 261\nclick 540 90\nclick 328 135\nclick 58 378\n' >"$work/setup.txt"
: >"$work/none.txt"

# The "Seed" member of a state dump or a save ("" when it has none or it is not a number).
seed_of() { grep -o '"Seed":[0-9]*[,}]' "$1" | tr -dc '0-9'; }

# Three games begun at once, as a player opening windows one after the other would.
seeds=()
for run in 1 2 3; do
  expect_status 3 "$bin" --headless --script "$work/setup.txt" --state-dump "$work/state$run.json" \
    --text-dump "$work/board$run.txt" --save "$work/save$run.json" --record "$work/record$run.txt"
  seed=$(seed_of "$work/state$run.json")
  if [[ -z $seed ]] || ((${#seed} > 16 || seed > 9007199254740991)); then
    fail "game $run shows no seed from 0 to 2^53 - 1: $(tail -c 60 "$work/state$run.json")"
    continue
  fi
  seeds+=("$seed")
  [[ $(head -n 1 "$work/record$run.txt") == "seed $seed" ]] ||
    fail "game $run's recording begins with '$(head -n 1 "$work/record$run.txt")', not its seed $seed"
  [[ $(seed_of "$work/save$run.json") == "$seed" ]] || fail "game $run's save does not hold its seed"
done
[[ $(printf '%s\n' "${seeds[@]}" | sort -u | wc -l) -eq 3 ]] ||
  fail "three games without --seed took the seeds ${seeds[*]}"
cmp -s "$work/board1.txt" "$work/board2.txt" && fail "two games without --seed ended on the same board"

# The seed shown deals the same game again, and a resumed game still shows it.
expect_status 3 "$bin" --headless --seed "${seeds[0]:-0}" --script "$work/setup.txt" \
  --state-dump "$work/again.json" --text-dump "$work/again.txt"
cmp -s "$work/board1.txt" "$work/again.txt" || fail "--seed ${seeds[0]:-} dealt another board"
cmp -s "$work/state1.json" "$work/again.json" || fail "--seed ${seeds[0]:-} ended in another state"
expect_status 3 "$bin" --headless --resume --save "$work/save1.json" --script "$work/none.txt" \
  --state-dump "$work/resumed.json"
[[ $(seed_of "$work/resumed.json") == "${seeds[0]:-}" ]] || fail "the resumed game lost its seed"

if [[ $failures -ne 0 ]]; then
  echo "$failures failures"
  exit 1
fi
echo "PASS"
