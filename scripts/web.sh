#!/usr/bin/env bash
# The page in the browser: builds the WebAssembly core and the page into build/web/, serves it,
# or tests it against the native runner and in headless chromium.
# Usage: scripts/web.sh [build|serve|test]   (default: serve; PORT=8080, the test 8089)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# emscripten's JavaScript optimizer needs the machine's Node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
port=${PORT:-8080}

# Runs a command without its output, which is shown only when it fails.
quiet() {
  local log
  if ! log=$("$@" 2>&1); then
    printf '%s\n' "$log" | tail -n 60 >&2
    echo "scripts/web.sh: failed: $*" >&2
    return 1
  fi
}

build() {
  if [ ! -f build/web-wasm/CMakeCache.txt ]; then
    quiet cmake --preset web
  fi
  quiet nice cmake --build --preset web -j2
  echo "The page is in build/web/"
}

serve() {
  echo "Serving build/web/ on http://localhost:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
}

# The native runner to compare with: BRAWLINO_BOUT, else the dev build's (built when missing).
native_runner() {
  if [ -n "${BRAWLINO_BOUT:-}" ]; then
    echo "$BRAWLINO_BOUT"
    return
  fi
  if [ ! -x build/dev/tools/brawlino-bout ]; then
    [ -f build/dev/CMakeCache.txt ] || quiet cmake --preset dev
    quiet nice cmake --build --preset dev -j2 --target brawlino-bout
  fi
  echo "$root/build/dev/tools/brawlino-bout"
}

test_page() {
  # A port of its own, so that a page being served beside the test does not answer it.
  port=${PORT:-8089}
  build
  local runner
  runner=$(native_runner)
  if [ ! -d tests/web/node_modules/playwright-core ]; then
    (cd tests/web && npm ci --no-audit --no-fund --silent)
  fi
  node tests/web/trace_compare.mjs "$runner" build/web 300
  python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web >/dev/null 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  node tests/web/browser_test.mjs "$runner" "http://localhost:$port/"
}

case "${1:-serve}" in
  build) build ;;
  serve) build && serve ;;
  test) test_page ;;
  *) echo "usage: scripts/web.sh [build|serve|test]" >&2; exit 2 ;;
esac
