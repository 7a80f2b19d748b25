#!/usr/bin/env bash
# Builds the browser build and plays it in headless Chromium against the headless program,
# then over the program's server on a throttled link (weight_test.mjs), as two seats of one
# room of that server (remote_test.mjs), and as the guest of `--host` in a window on a virtual
# X server (host_window_test.mjs, skipped without xvfb-run and xdotool).
#   tests/web/run_page_test.sh NATIVE_BINARY [SCREENSHOT]
# Exits with 77 when the machine lacks emscripten, Chromium or node, or puppeteer-core cannot
# be installed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
binary=$(realpath "$1")
screenshot=${2:-$root/build/web/first_board.png}
for tool in emcmake chromium node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps --web)"
    exit 77
  fi
done

"$root/scripts/web" --build-only
# puppeteer-core at the version of the lockfile, in tests/web/node_modules (not committed).
cd "$root/tests/web"
if [[ ! -d node_modules/puppeteer-core || package-lock.json -nt node_modules ]]; then
  if ! npm ci --no-audit --no-fund >/dev/null; then
    echo "SKIP: puppeteer-core could not be installed from npm"
    exit 77
  fi
fi
node page_test.mjs "$root/build/web" "$binary" "$screenshot"
# The page's weight and its reload over the program's server, on a throttled link.
node weight_test.mjs "$binary" "$root/build/web"
# Two pages as two seats of one room of the program's server.
node remote_test.mjs "$binary" "$root/build/web" "$(dirname "$screenshot")"
# `--host` in a window with a page as its guest, through a whole game; the leak checker of a
# sanitizer build off, as in the window scenarios: the display libraries keep memory at exit.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout -k 5 660 \
    xvfb-run -a -s "-screen 0 1280x1024x24" node host_window_test.mjs "$binary" "$root/build/web"
else
  echo "SKIP: host_window_test.mjs needs xvfb-run and xdotool (scripts/install-deps --test)"
fi
