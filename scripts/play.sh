#!/usr/bin/env bash
# Installs what is missing, builds the optimised game (nothing else: no tests, benchmarks or
# tools) and starts it in the folder it was called from (the game keeps the players' programs
# there, in Human.prg and Enemy.prg).
# Without a desktop session, run it under a virtual display: xvfb-run -a scripts/play.sh
set -euo pipefail
here=$PWD
root="$(cd "$(dirname "$0")/.." && pwd)"

# Said before anything is installed or built: the game needs somewhere to show its window.
has_display() {
  [ -n "${QT_QPA_PLATFORM:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  case "${DISPLAY:-}" in
    "") return 1 ;;
    :*) local n=${DISPLAY#:}; n=${n%%.*}
        [[ "$n" =~ ^[0-9]+$ ]] || return 0
        [ -e "/tmp/.X11-unix/X$n" ] ;;  # a local display whose server is gone: none
    *) return 0 ;;
  esac
}
if ! has_display; then
  echo "play.sh: no display found; run it in a desktop session or under a virtual display:" >&2
  echo "  xvfb-run -a $0" >&2
  exit 1
fi

cd "$root"
scripts/deps.sh game
cmake --preset release >/dev/null
cmake --build --preset release --target brawlino
cd "$here"
exec "$root/build/release/shell/brawlino" "$@"
