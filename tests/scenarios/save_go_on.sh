#!/bin/bash
# A game started where an unfinished one is saved, without --resume or --load-state: the title
# asks "前回のゲームを続けますか ?"; YES goes on with the saved game as --resume does, NO keeps
# it as game.json.bak and the setup begins. A start that asks for a new game of its own (a
# seed), or a save whose content is refused, keeps the old file the same way without asking;
# the backups before it move up to game.json.bak.1 and .bak.2, the oldest replaced. A save
# that cannot be read at all is left where it is and the new game does not save over it.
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

# NO, and the starts that are not asked: the unfinished game is kept as the backup, the
# earlier backup moved up, told in one line, and the setup's first question stands where the
# question stood.
sed 's/"OpenMode":[0-9]/"OpenMode":5/' "$work/unfinished.json" >"$work/bad.json"
moved="the earlier backup as $save.bak.1"
no_cases=(
  "unfinished.json|--script $work/no.txt|the unfinished game at $save is kept as $save.bak, $moved"
  "unfinished.json|--seed 7 --script $work/none.txt|the unfinished game at $save is kept as $save.bak, $moved"
  "bad.json|--script $work/none.txt|$save: OpenMode is 5, not from 0 to 3; it is kept as $save.bak, $moved"
)
printf 'click 400 240\n' >"$work/no.txt"
for entry in "${no_cases[@]}"; do
  IFS='|' read -r file args line <<<"$entry"
  cp "$work/$file" "$save"
  rm -f "$save".bak*
  echo old >"$save.bak"
  # shellcheck disable=SC2086
  expect_status 3 "$bin" --headless --save "$save" $args --text-dump "$work/no.out"
  [[ $(cat "$work/err") == "zarubatosu: $line" ]] || fail "$args says: $(cat "$work/err")"
  cmp -s "$save.bak" "$work/$file" || fail "$args did not keep $file as the backup"
  [[ $(cat "$save.bak.1" 2>&1) == old ]] || fail "$args lost the earlier backup"
  [[ -e $save ]] && fail "$args left a save before the new game's first turn"
  [[ $(row "$work/no.out" 8) == "$players" ]] || fail "$args: no setup after it: $(row "$work/no.out" 8)"
done

# The backups already there (ages 0, 1, 2; "-" for none): each moves up as far as the first
# free age, and only when every age is taken is the oldest replaced, named in the line.
backup_cases=(
  "- - -|n - -||"
  "a - c|n a c|, the earlier backup as $save.bak.1|"
  "a b -|n a b|, the earlier backups as $save.bak.1 to $save.bak.2|"
  "a b c|n a b|, the earlier backups as $save.bak.1 to $save.bak.2; the oldest backup, which was $save.bak.2, is replaced|"
)
for entry in "${backup_cases[@]}"; do
  IFS='|' read -r before after said _ <<<"$entry"
  rm -f "$save".bak*
  read -r -a ages <<<"$before"
  names=("$save.bak" "$save.bak.1" "$save.bak.2")
  for age in 0 1 2; do
    [[ ${ages[age]} != - ]] && echo "${ages[age]}" >"${names[age]}"
  done
  cp "$work/unfinished.json" "$save"
  expect_status 3 "$bin" --headless --save "$save" --seed 7 --script "$work/none.txt"
  [[ $(cat "$work/err") == "zarubatosu: the unfinished game at $save is kept as $save.bak$said" ]] ||
    fail "backups $before: $(cat "$work/err")"
  read -r -a want <<<"$after"
  for age in 0 1 2; do
    got=-
    [[ -e ${names[age]} ]] && got=$(cat "${names[age]}")
    cmp -s "${names[age]}" "$work/unfinished.json" && got=n
    [[ $got == "${want[age]}" ]] || fail "backups $before: age $age holds $got, not ${want[age]}"
  done
  [[ -e $save.bak.3 ]] && fail "backups $before: a fourth backup"
done

# A save that cannot be read (another user's file, here one that its reader may not open: as
# root, the run is made as nobody) is left where it is, told, and the new game, played to a
# turn start, saves nothing over it; the backups stay as they were.
as_reader=()
if [[ $(id -u) -eq 0 ]]; then
  as_reader=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 0777 "$work"
fi
rm -f "$save".bak*
echo old >"$save.bak"
cp "$work/unfinished.json" "$save"
chmod 0000 "$save"
expect_status 3 "${as_reader[@]}" "$bin" --headless --save "$save" --seed 5 --script "$work/setup.txt"
[[ $(cat "$work/err") == "zarubatosu: cannot open $save: Permission denied; it is left as it is, and this game is not saved" ]] ||
  fail "an unreadable save says: $(cat "$work/err")"
chmod 0600 "$save"
cmp -s "$save" "$work/unfinished.json" || fail "an unreadable save was moved or written over"
[[ $(cat "$save.bak") == old && ! -e $save.bak.1 ]] || fail "an unreadable save touched the backups"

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
