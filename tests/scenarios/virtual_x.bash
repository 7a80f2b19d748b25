# The common start of the window scenarios, sourced by each: the script runs itself again on a
# virtual X server, and there it gets the program and a scratch folder.
#
# run_in_virtual_x SECONDS SCREEN "TOOLS" "$@"
#   outside: exits with 77 (skipped) when xvfb-run or one of TOOLS is missing, else re-runs the
#   script as `SCRIPT --inside PROGRAM` under xvfb-run with a screen of SCREEN (WxHxDEPTH),
#   killed with the X server after SECONDS;
#   inside: sets `bin` to the program and `work` to a folder removed at exit (the window's
#   save goes into it), and turns the
#   leak checker of a sanitizer build off: at exit it reports what D-Bus and the display
#   libraries keep, which is not the game's. The address and undefined-behaviour checks stay
#   on; the headless tests check the game itself for leaks.

readonly kSkip=77

run_in_virtual_x() {
  local seconds=$1 screen=$2 tools=$3
  shift 3
  if [[ "${1:-}" == --inside ]]; then
    bin=$2
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    # The window saves its game: into the scratch folder, never the home of whoever runs this.
    export XDG_STATE_HOME="$work/state"
    return
  fi
  bin=${1:?usage: $(basename "$0") PATH_TO_zarubatosu}
  local tool
  for tool in xvfb-run $tools; do
    if ! command -v "$tool" > /dev/null; then
      echo "SKIP: $tool is not installed"
      exit "$kSkip"
    fi
  done
  # -k: the X server must not outlive a script killed by the timeout.
  exec timeout -k 5 "$seconds" xvfb-run -a -s "-screen 0 $screen" bash "$0" --inside "$bin"
}
