#!/usr/bin/env bash
# Checks the Debian package as a player gets it: lintian finds no error; in a fresh Debian 12
# root file system, `apt-get install ./brawlino_*.deb` pulls no -dev package, every program
# prints the package's version, brawlino-bout plays a bundled sample, `man` shows a page, the
# game opens its window under Xvfb and writes Human.prg and Enemy.prg on SIGTERM, and
# `apt-get purge brawlino` leaves none of the package's files behind.
# Usage: scripts/check-package.sh [brawlino_VERSION_amd64.deb]   (as root)
#   default: the package of the release build; make it first with
#   cmake --preset release && cmake --build --preset release --target package
# The bootstrapped root (minimal Debian 12 with xvfb, xauth, xdotool, man-db) is kept as a
# tarball in ~/.cache/brawlino/check-package/ and reused while that file is there, and so are the
# downloaded .deb files; each run unpacks a fresh root from it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(ls -t build/release/brawlino_*_amd64.deb 2>/dev/null | head -n 1 || true)
fi
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "check-package.sh: no package; build it first:" >&2
  echo "  cmake --preset release && cmake --build --preset release --target package" >&2
  exit 2
fi
deb=$(realpath "$deb")
start=$(date +%s)
echo "== $(basename "$deb")"

echo "== lintian"
# Every tag shown, the informational ones too: docs/packaging.md explains each.
lintian --fail-on error --info --display-info "$deb"

# The bootstrapped root and the downloaded packages outlive the checkout (CI starts from a fresh
# clone each time); BRAWLINO_CHECK_CACHE moves them.
work=${BRAWLINO_CHECK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brawlino/check-package}
extras=xvfb,xauth,xdotool,man-db
base=$work/bookworm-minbase-${extras//,/-}.tar
mkdir -p "$work/archives/partial"
if [ ! -f "$base" ]; then
  echo "== bootstrapping Debian 12 into $base"
  mmdebstrap --quiet --variant=minbase --format=tar --include="$extras" bookworm "$base.part" \
    /etc/apt/sources.list.d/debian.sources
  mv "$base.part" "$base"
fi

root=$(mktemp -d "$work/root.XXXXXX")
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -xf "$base" -C "$root"
bind() { mount "$@" && mounted+=("${*: -1}"); }
bind -t proc proc "$root/proc"
bind --rbind /dev "$root/dev"
bind -t tmpfs tmpfs "$root/tmp"
bind --bind "$work/archives" "$root/var/cache/apt/archives"
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"; }

echo "== apt-get install ./$(basename "$deb")"
in_root dpkg-query -W -f '${Package}\n' | sort >"$root/tmp/before"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" \
  >"$root/tmp/install.log" 2>&1 || { cat "$root/tmp/install.log"; exit 1; }
in_root dpkg-query -W -f '${Package}\n' | sort >"$root/tmp/after"
added=$(comm -13 "$root/tmp/before" "$root/tmp/after")
echo "$(wc -l <<<"$added") packages installed"
if grep -E -- '-dev$' <<<"$added"; then
  echo "FAIL: the package pulled in the -dev packages above" >&2
  exit 1
fi

echo "== --version"
version=$(in_root dpkg-query -W -f '${Version}' brawlino)
for program in brawlino brawlino-bout brawlino-prg brawlino-search brawlino-tournament; do
  said=$(in_root "$program" --version)
  if [ "$said" != "$program $version" ]; then
    echo "FAIL: $program --version says \"$said\", the package is $version" >&2
    exit 1
  fi
done
echo "every program says $version"

echo "== brawlino-bout on the bundled samples"
in_root brawlino-bout /usr/share/brawlino/samples/rookie.prg /usr/share/brawlino/samples/guard.prg

echo "== man brawlino-tournament"
in_root man -P cat brawlino-tournament >"$root/tmp/man.txt" 2>/dev/null
grep -q 'round robin' "$root/tmp/man.txt" || { echo "FAIL: man brawlino-tournament" >&2; exit 1; }
head -n 4 "$root/tmp/man.txt"

echo "== the game under Xvfb"
mkdir -p "$root/tmp/play"
in_root sh -c 'cd /tmp/play && xvfb-run -a sh -c "
  brawlino > game.log 2>&1 & pid=\$!
  tries=0
  until xdotool search --onlyvisible --name Brawlino > /dev/null 2>&1; do
    tries=\$((tries + 1))
    if [ \$tries -gt 60 ] || ! kill -0 \$pid 2> /dev/null; then
      echo \"FAIL: no window\"; cat game.log; kill \$pid 2> /dev/null; exit 1
    fi
    sleep 0.5
  done
  echo \"window shown\"
  kill -TERM \$pid; wait \$pid
"'
for f in Human.prg Enemy.prg; do
  [ -s "$root/tmp/play/$f" ] || { echo "FAIL: the game did not write $f on SIGTERM" >&2; exit 1; }
done
echo "Human.prg and Enemy.prg written"

echo "== apt-get purge brawlino"
in_root dpkg-query -L brawlino >"$root/tmp/files"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq brawlino >/dev/null
if in_root dpkg-query -W -f '${Status}' brawlino 2>/dev/null | grep -q installed; then
  echo "FAIL: brawlino is still installed" >&2
  exit 1
fi
left=()
while read -r f; do
  if [ -e "$root$f" ] && [ ! -d "$root$f" ]; then left+=("$f"); fi
done <"$root/tmp/files"
for d in /usr/share/brawlino /usr/share/doc/brawlino; do
  if [ -e "$root$d" ]; then left+=("$d"); fi
done
if [ ${#left[@]} -gt 0 ]; then
  echo "FAIL: left behind: ${left[*]}" >&2
  exit 1
fi
echo "nothing left behind"
echo "== the package checks out ($(($(date +%s) - start)) s)"
