#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it in the folder it was
# called from (the game keeps the players' programs there, in Human.prg and Enemy.prg).
# Without a desktop session, run it under a virtual display: xvfb-run -a scripts/play.sh
set -euo pipefail
here=$PWD
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
cd "$here"
exec "$root/build/release/shell/brawlino" "$@"
