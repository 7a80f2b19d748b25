#!/bin/bash
# A game started where an unfinished one is saved, without --resume or --load-state: the title
# asks "前回のゲームを続けますか ?"; YES goes on with the saved game as --resume does, NO keeps
# it as game.json.bak and the setup begins. A start that asks for a new game of its own (a
# seed), or a save that cannot be loaded, keeps the old file the same way without asking.
# Usage: save_go_on.sh PATH_TO_zarubatosu
set -u
bin=${1:?usage: save_go_on.sh PATH_TO_zarubatosu}
source "$(dirname "$0")/headless_checks.bash"

pad() { printf "%${1}s%s" "" "$2"; }
row() { sed -n "$(($2 + 1))p" "$1"; }

printf 'click 208 250\nclick 540 90\nclick 328 135\nclick 400 240\nclick 58 378\n' >"$work/setup.txt"
: >"$work/none.txt"
save=$work/game.json
question=$(pad 26 "前回のゲームを続けますか ?")
players=$(pad 27 "プレイヤーは何人ですか ?")

# An unfinished game: three computers have played up to the person's first question.
expect_status 3 "$bin" --headless --seed 5 --script "$work/setup.txt" --save "$save" \
  --text-dump "$work/first.txt"
cp "$save" "$work/unfinished.json"

# Asked: the question on the title, the save untouched while it waits.
expect_status 3 "$bin" --headless --save "$save" --script "$work/none.txt" \
  --text-dump "$work/asked.txt" --screenshot "$work/asked.png"
[[ $(row "$work/asked.txt" 8) == "$question" ]] || fail "no question on row 8: $(row "$work/asked.txt" 8)"
[[ $(row "$work/asked.txt" 2) == "$(pad 50 'for WINDOWS 95')" ]] || fail "the title is not shown"
[[ -s $work/err ]] && fail "the question said: $(cat "$work/err")"
cmp -s "$save" "$work/unfinished.json" || fail "the save changed while the question waited"
# GO_ON_PICTURE=FILE keeps the question's board to look at.
[[ -n ${GO_ON_PICTURE:-} ]] && cp "$work/asked.png" "$GO_ON_PICTURE"

# YES: the same board --resume shows, and the save goes on being this game's.
printf 'click 100 100\nclick 250 240\n' >"$work/yes.txt"
expect_status 3 "$bin" --headless --save "$save" --script "$work/yes.txt" --text-dump "$work/yes.out"
cmp -s "$work/first.txt" "$work/yes.out" || fail "YES did not go on with the saved game"
[[ -e $save.bak ]] && fail "YES made a backup"
cmp -s "$save" "$work/unfinished.json" || fail "the resumed turn start saved another game"

# NO, and the starts that are not asked: the unfinished game is kept as the backup, told in
# one line, and the setup's first question stands where the question stood.
sed 's/"OpenMode":[0-9]/"OpenMode":5/' "$work/unfinished.json" >"$work/bad.json"
no_cases=(
  "unfinished.json|--script $work/no.txt|the unfinished game at $save is kept as $save.bak"
  "unfinished.json|--seed 7 --script $work/none.txt|the unfinished game at $save is kept as $save.bak"
  "bad.json|--script $work/none.txt|$save: OpenMode is 5, not from 0 to 3; it is kept as $save.bak"
)
printf 'click 400 240\n' >"$work/no.txt"
for entry in "${no_cases[@]}"; do
  IFS='|' read -r file args line <<<"$entry"
  cp "$work/$file" "$save"
  echo old >"$save.bak"
  # shellcheck disable=SC2086
  expect_status 3 "$bin" --headless --save "$save" $args --text-dump "$work/no.out"
  [[ $(cat "$work/err") == "zarubatosu: $line" ]] || fail "$args says: $(cat "$work/err")"
  cmp -s "$save.bak" "$work/$file" || fail "$args did not keep $file as the backup"
  [[ -e $save ]] && fail "$args left a save before the new game's first turn"
  [[ $(row "$work/no.out" 8) == "$players" ]] || fail "$args: no setup after it: $(row "$work/no.out" 8)"
done

# No question without a save, nor with --load-state.
rm -f "$save"
expect_status 3 "$bin" --headless --save "$save" --script "$work/none.txt" --text-dump "$work/new.txt"
[[ $(row "$work/new.txt" 8) == "$players" ]] || fail "a start without a save was asked"
cp "$work/unfinished.json" "$save"
expect_status 3 "$bin" --headless --save "$save" --load-state "$work/unfinished.json" \
  --script "$work/none.txt" --text-dump "$work/loaded.txt"
cmp -s "$work/first.txt" "$work/loaded.txt" || fail "--load-state was asked"

if [[ $failures -ne 0 ]]; then
  echo "$failures failures"
  exit 1
fi
echo "PASS"
