#!/bin/bash
# What keeps a save from being lost, headless: a second copy of the game saving to the same
# file leaves the first one's game alone while it plays and when it ends; anything but a
# regular file as the save or the loaded game is refused at once, untouched; the temporary
# files of copies killed while saving are cleared at the next start; and a finished game whose
# save cannot be removed says so.
# Usage: save_guard.sh PATH_TO_zarubatosu
set -u
bin=${1:?usage: save_guard.sh PATH_TO_zarubatosu}
source "$(dirname "$0")/headless_checks.bash"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Four seats, the last a person (the computers play until its first question), and four
# computers played to "REPLAY ?", answered NO.
printf 'click 208 250\nclick 540 90\nclick 328 135\nclick 400 240\nclick 58 378\n' >"$work/setup.txt"
printf 'click 208 250\nclick 500 261\nclick 540 90\nclick 328 135\nclick 58 378\nclick 585 357\n' \
  >"$work/computers.txt"
: >"$work/none.txt"
save=$work/game.json

# --- Two copies on one save -----------------------------------------------------------------
# The first copy reads its script from a pipe and waits at the person's question, holding
# the save; the second plays a whole game of computers to its end on the same file.
mkfifo "$work/first.in"
timeout 60 "$bin" --headless --seed 5 --script - --save "$save" --trace "$work/first.trace" \
  --text-dump "$work/first.txt" <"$work/first.in" 2>"$work/first.err" &
first=$!
exec 3>"$work/first.in"
cat "$work/setup.txt" >&3
# The sixth wait is the person's question: its trace entry is written before its line is read.
for _ in $(seq 200); do
  [[ $(grep -c '^wait ' "$work/first.trace" 2>/dev/null) -ge 6 ]] && break
  sleep 0.05
done
[[ $(grep -c '^wait ' "$work/first.trace" 2>/dev/null) -ge 6 ]] ||
  fail "the first copy did not reach the person's question"
cp "$save" "$work/first.json" 2>/dev/null || fail "the first copy saved nothing"
expect_status 0 timeout 60 "$bin" --headless --seed 2 --script "$work/computers.txt" --save "$save"
[[ $(cat "$work/err") == "zarubatosu: another copy of the game is saving to $save: this one plays without saving" ]] ||
  fail "the second copy says: $(cat "$work/err")"
cmp -s "$save" "$work/first.json" || fail "the second copy changed or removed the first one's save"
exec 3>&-
wait "$first"
[[ $? -eq 3 ]] || fail "the first copy did not end where its script ran out: $(cat "$work/first.err")"
expect_status 3 timeout 60 "$bin" --headless --resume --save "$save" --script "$work/none.txt" \
  --text-dump "$work/resumed.txt"
cmp -s "$work/first.txt" "$work/resumed.txt" || fail "the first copy's game does not resume"

# --- Special files --------------------------------------------------------------------------
# Each case: the options, then the one line it must be refused with (status 2), in a bounded
# time; the special files are made afresh for each and must be left as they were.
make_special_files() {
  rm -rf "$work/fifo" "$work/device-link" "$work/folder"
  mkfifo "$work/fifo"
  ln -s /dev/null "$work/device-link"
  mkdir "$work/folder"
}
special_cases=(
  "--save $work/fifo --seed 5 --script $work/setup.txt|cannot save to $work/fifo: it is a FIFO, not a regular file"
  "--resume --save $work/fifo|cannot read $work/fifo: it is a FIFO, not a regular file"
  "--load-state $work/fifo|cannot read $work/fifo: it is a FIFO, not a regular file"
  "--save $work/device-link --seed 5 --script $work/setup.txt|cannot save to $work/device-link: it is a symbolic link, not a regular file"
  "--resume --save $work/device-link|cannot read $work/device-link: it is a symbolic link, not a regular file"
  "--load-state $work/device-link|cannot read $work/device-link: it is a device, not a regular file"
  "--save $work/folder --seed 5 --script $work/setup.txt|cannot save to $work/folder: it is a folder, not a regular file"
)
for entry in "${special_cases[@]}"; do
  IFS='|' read -r args line <<<"$entry"
  make_special_files
  # shellcheck disable=SC2086
  expect_status 2 timeout 10 "$bin" --headless $args
  [[ $(cat "$work/err") == "zarubatosu: $line" ]] || fail "$args says: $(cat "$work/err")"
  [[ -p $work/fifo && -L $work/device-link && -d $work/folder ]] ||
    fail "$args replaced a special file: $(ls -l "$work")"
done

# --- Temporary files left by killed copies --------------------------------------------------
rm -f "$save"
touch "$work/game.json.Ab12Cd.tmp" "$work/game.json.99.tmp" "$work/other.json.Ab12Cd.tmp"
expect_status 3 timeout 60 "$bin" --headless --seed 5 --script "$work/setup.txt" --save "$save"
[[ -e $work/game.json.Ab12Cd.tmp ]] && fail "a temporary file of the save was left"
[[ -e $work/game.json.99.tmp && -e $work/other.json.Ab12Cd.tmp ]] ||
  fail "a file that is not the save's temporary file was removed"

# --- A finished game whose save cannot be removed -------------------------------------------
mkdir "$work/ro"
printf 'click 208 250\nclick 500 261\nclick 540 90\nclick 328 135\nclick 58 378\n' \
  >"$work/to-replay.txt"
expect_status 3 timeout 60 "$bin" --headless --seed 2 --script "$work/to-replay.txt" \
  --save "$work/ro/game.json"
# Read-only: immutable for the superuser, who ignores permissions, else without write rights.
chmod a-w "$work/ro"
chattr +i "$work/ro" 2>/dev/null
if touch "$work/ro/probe" 2>/dev/null; then
  rm -f "$work/ro/probe"
  echo "SKIP (read-only folder): this file system cannot make a folder read-only here"
else
  printf 'click 585 357\n' >"$work/no.txt"
  expect_status 0 timeout 60 "$bin" --headless --resume --save "$work/ro/game.json" \
    --script "$work/no.txt"
  grep -q "^zarubatosu: cannot remove the finished game's save $work/ro/game.json: " "$work/err" ||
    fail "a save that cannot be removed is not told: $(cat "$work/err")"
fi
chattr -i "$work/ro" 2>/dev/null
chmod u+w "$work/ro"

# --- A save renamed into place whose folder cannot be flushed ----------------------------------
# A folder its user may write but not read: the save is renamed into place, and only the
# folder's flush fails, which is told as that and not as a game going on unsaved. As root the
# run is made as nobody, since the superuser reads any folder.
mkdir "$work/unreadable"
as_owner=()
if [[ $(id -u) -eq 0 ]]; then
  chmod 0755 "$work"
  chown 65534:65534 "$work/unreadable"
  as_owner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0300 "$work/unreadable"
expect_status 3 timeout 60 "${as_owner[@]}" "$bin" --headless --seed 5 --script "$work/setup.txt" \
  --save "$work/unreadable/game.json"
want="zarubatosu: the game is saved to $work/unreadable/game.json, but cannot flush the folder"
want+=" $work/unreadable: Permission denied: a crash of the system could still lose this save"
[[ $(cat "$work/err") == "$want" ]] || fail "a folder that cannot be flushed says: $(cat "$work/err")"
chmod 0700 "$work/unreadable"
expect_status 3 timeout 60 "$bin" --headless --load-state "$work/unreadable/game.json" \
  --script "$work/none.txt"
[[ -s $work/err ]] && fail "the save beside an unflushed folder does not load: $(cat "$work/err")"

if [[ $failures -ne 0 ]]; then
  echo "$failures failures"
  exit 1
fi
echo "PASS"
