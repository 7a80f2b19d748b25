#!/bin/bash
# The English board plays the game of the Japanese one: the same simulated games give the same
# signature, and the same headless session waits at the same places, ends in the same state
# and shows no Japanese in English; a language the program does not know is a usage error.
# Usage: languages.sh PATH_TO_zarubatosu
set -u
bin="$1"
source "$(dirname "$0")/headless_checks.bash"

ja=$("$bin" --simulate 100 --seed 3 --signature 2>/dev/null)
en=$("$bin" --simulate 100 --seed 3 --signature --lang en --jobs 3 2>/dev/null)
[[ -n $ja && $en == "$ja" ]] || fail "100 games give the signature '$ja' in Japanese, '$en' in English"

# Four seats, seat 4 a person, temperament 5, open mode NO, notices until a click; then clicks
# spread over the board's buttons and bands, and keys for the notices, in a fixed order.
{
  printf 'click 208 250\nclick 540 90\nclick 300 130\nclick 400 240\nclick 578 378\n'
  spots=("578 254" "578 279" "578 304" "578 329" "578 354" "578 379" "32 54" "104 162"
    "176 270" "248 54" "320 162" "550 280" "550 322" "550 364" "585 307" "585 357" "600 387"
    "578 415" "300 200")
  n=7
  for ((i = 0; i < 1500; i++)); do
    n=$(((n * 1103515245 + 12345) % 2147483648))
    if ((n % 5 == 0)); then echo "key k"; else echo "click ${spots[$((n / 7 % ${#spots[@]}))]}"; fi
  done
  echo close
} >"$work/session.txt"
for lang in ja en; do
  "$bin" --headless --lang "$lang" --seed 5 --script "$work/session.txt" --trace "$work/$lang.trace" \
    --state-dump "$work/$lang.json" --text-dump "$work/$lang.txt" >/dev/null 2>"$work/$lang.err"
  echo $? >"$work/$lang.status"
  grep '^wait ' "$work/$lang.trace" >"$work/$lang.waits"
  # The screens without the state's line after each (the state names ships as the tables do).
  grep -v '^{' "$work/$lang.trace" >"$work/$lang.screens"
done
[[ $(cat "$work/ja.status") == 0 ]] || fail "the Japanese session ended with $(cat "$work/ja.status")"
cmp -s "$work/ja.status" "$work/en.status" || fail "the sessions end with other statuses"
[[ $(wc -l <"$work/ja.waits") -gt 500 ]] || fail "the session waited only $(wc -l <"$work/ja.waits") times"
cmp -s "$work/ja.waits" "$work/en.waits" || fail "the English session waits elsewhere"
cmp -s "$work/ja.json" "$work/en.json" || fail "the sessions end in other states"
if grep -qP '[^\x00-\x7F]' "$work/en.screens" "$work/en.txt"; then
  fail "the English board shows: $(grep -hP '[^\x00-\x7F]' "$work/en.screens" | head -n 1)"
fi
grep -qP '[^\x00-\x7F]' "$work/ja.screens" || fail "the Japanese board shows no Japanese"

expect_status 2 "$bin" --lang fr
grep -qx "zarubatosu: --lang needs ja (Japanese) or en (English), not 'fr' (zarubatosu --help lists the options)" \
  "$work/err" || fail "--lang fr: $(cat "$work/err")"

[ "$failures" -eq 0 ] || exit 1
echo "languages: all checks passed"
