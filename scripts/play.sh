#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
game=build/release/app/ui/brawlino
if [ ! -x "$game" ]; then
  echo "Built the core and the headless runner (build/release/tools/brawlino-bout)."
  echo "The game window is not part of this build yet; nothing to start."
  exit 0
fi
exec "$game" "$@"
