# The common start of the headless scenarios, sourced by each: a scratch folder `work`
# removed at exit, and checks that count their failures in `failures` instead of stopping.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_status WANT COMMAND...: runs the command, its output kept in $work/out and
# $work/err, and checks its exit status.
expect_status() {
  local want=$1
  shift
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [[ $got -eq $want ]] || fail "$* exited with $got, expected $want: $(cat "$work/err")"
}
