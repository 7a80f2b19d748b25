#!/usr/bin/env bash
# Builds the browser build and plays it in headless Chromium against the headless program,
# then over the program's server on a throttled link (weight_test.mjs) and as two seats of one
# room of that server (remote_test.mjs).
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
