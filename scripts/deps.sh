#!/usr/bin/env bash
# Installs the Debian packages that Brawlino needs, only those missing, in groups:
#   game     building and running the game and its tools (scripts/play.sh)
#   test     game, plus the tests', benchmarks' and fuzzers' tools (scripts/test.sh, bench.sh)
#   package  game, plus making and checking the Debian package (scripts/check-package.sh)
#   web      game, plus the page's WebAssembly build and its browser test (scripts/web.sh)
#   all      every group (the default)
# Usage: scripts/deps.sh [game|test|package|web|all]...   (as root on Debian 12; prints what it
# installs, nothing else when all is there). To add a package, add it to its group below.
set -euo pipefail

game=(
  cmake ninja-build g++
  qt6-base-dev qt6-multimedia-dev qt6-websockets-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev
  fonts-liberation2
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool parallel ccache
  python3-websockets  # the spectator client written from docs/network.md (tools/net), in its test
)
package=(
  dpkg-dev lintian mmdebstrap
)
web=(
  emscripten chromium  # the page: its WebAssembly build and its browser test (scripts/web.sh)
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(all)
packages=()
for g in "${groups[@]}"; do
  case "$g" in
    game) packages+=("${game[@]}") ;;
    test) packages+=("${game[@]}" "${test[@]}") ;;
    package) packages+=("${game[@]}" "${package[@]}") ;;
    web) packages+=("${game[@]}" "${web[@]}") ;;
    all) packages+=("${game[@]}" "${test[@]}" "${package[@]}" "${web[@]}") ;;
    *) echo "Usage: scripts/deps.sh [game|test|package|web|all]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "Installed: ${missing[*]}"
