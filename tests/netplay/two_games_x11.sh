#!/usr/bin/env bash
# Two real games, a host and a guest with their own folders, settings and X displays (Xvfb),
# plus a spectator on a third: the guest starts the bout and edits its programs during it; the guest is
# killed mid-bout (SIGKILL), started again and joins, and the bout goes on; the bout is
# finished and each game saves its replay, and all three verify and are one file but for the
# date. The host's Enemy.prg stays as it was. 127.0.0.1 only.
# Usage: two_games_x11.sh BRAWLINO BRAWLINO_BOUT SAMPLES_DIR [SHOTS_DIR]
set -euo pipefail

game=$(realpath "$1") bout=$(realpath "$2") samples=$(realpath "$3") shots=${4:-}
work=$(mktemp -d)
pids=()

cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for who in host guest watch; do
    [ -f "$work/$who/err" ] && sed "s/^/$who: /" "$work/$who/err" >&2
  done
  exit 1
}

# Up to $1 tenths of a second for the command after it to hold.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
for who in host guest watch; do
  mkdir -p "$work/$who/home"
done
cp "$samples/endless.prg" "$work/host/Human.prg"
cp "$samples/kicker.prg" "$work/host/Enemy.prg"
cp "$samples/endless.prg" "$work/guest/Human.prg"
enemy_before=$(sha256sum <"$work/host/Enemy.prg")

# Each game gets an X display of its own, so that the keys pressed reach that game alone.
declare -A display
for who in host guest watch; do
  Xvfb -displayfd 3 -screen 0 1000x760x24 -nolisten tcp 3>"$work/$who.display" 2>/dev/null &
  pids+=("$!")
  wait_for 100 test -s "$work/$who.display" || fail "no X display for the $who"
  display[$who]=":$(cat "$work/$who.display")"
done
on() {
  local who=$1
  shift
  DISPLAY=${display[$who]} "$@"
}

# Starts a game in its own folder with its own settings; its pid in $started.
start() {
  local who=$1
  shift
  (cd "$work/$who" && HOME="$work/$who/home" XDG_CONFIG_HOME="$work/$who/home/.config" \
    DISPLAY=${display[$who]} LANGUAGE=en LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
    exec "$game" "$@" >"$work/$who/out" 2>"$work/$who/err") &
  started=$!
  pids+=("$started")
}

# Up to 20 s for the game's main window to show on its display.
wait_window() {
  wait_for 200 eval "on $1 xdotool search --onlyvisible --name '^Brawlino\$' >/dev/null 2>&1" ||
    fail "no window of the $1's game"
  sleep 0.5
}

# The keys, pressed after a click on the game's status bar gives its window the keyboard.
keys_to() {
  local who=$1
  shift
  on "$who" xdotool mousemove 450 690 click 1
  sleep 0.2
  for key in "$@"; do
    on "$who" xdotool key --clearmodifiers "$key"
    sleep 0.3
  done
}

shot() {
  [ -n "$shots" ] || return 0
  mkdir -p "$shots"
  for who in host guest watch; do
    on "$who" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1-$who.png" 2>/dev/null || true
  done
}

# Game > Save Replay in the game of $1 to file $2, typed into the file dialog.
save_replay() {
  local who=$1 path=$2
  keys_to "$who" alt+f r
  wait_for 100 eval "[ \$(on $who xdotool search --onlyvisible --name . 2>/dev/null | wc -l) -ge 2 ]" ||
    fail "no file dialog for the $who's replay"
  sleep 0.5
  on "$who" xdotool type --delay 20 "$path"
  sleep 0.3
  on "$who" xdotool key Return
  wait_for 100 test -s "$path" || fail "the $who's replay was not saved"
}

start host --host "$port"
host_pid=$started
wait_for 300 grep -qs '^watch-code: ' "$work/host/out" || fail "the host printed no codes"
join_code=$(sed -n 's/^join-code: //p' "$work/host/out")
watch_code=$(sed -n 's/^watch-code: //p' "$work/host/out")
wait_window host

start guest --join "127.0.0.1:$port" --code "$join_code"
guest_pid=$started
wait_window guest
start watch --watch "127.0.0.1:$port" --code "$watch_code"
watch_pid=$started
wait_window watch
sleep 2

# The guest starts the bout, and edits its programs while it runs.
keys_to guest ctrl+n
sleep 2
keys_to guest Insert
sleep 2
shot during-bout

# The guest's game is killed; the host pauses; the guest comes back and the bout goes on.
kill -KILL "$guest_pid"
wait "$guest_pid" 2>/dev/null || true
sleep 1
shot guest-gone
start guest --join "127.0.0.1:$port" --code "$join_code"
guest_pid=$started
wait_window guest
sleep 3
# Another edit after coming back: it lands in the bout only if the bout went on.
keys_to guest Insert
sleep 2
shot guest-back
# Finish from the host's Game menu.
keys_to host alt+g f
sleep 2
shot finished

save_replay host "$work/host.brawlreplay"
save_replay guest "$work/guest.brawlreplay"
save_replay watch "$work/watch.brawlreplay"

for file in host guest watch; do
  "$bout" --verify-replay "$work/$file.brawlreplay" >/dev/null || fail "$file.brawlreplay does not verify"
done
grep -q '"set-change"' "$work/host.brawlreplay" || fail "the guest's edit is not in the bout"
strip_date() { sed -E 's/"date":"[^"]*"//' "$1"; }
cmp <(strip_date "$work/host.brawlreplay") <(strip_date "$work/guest.brawlreplay") ||
  fail "the guest's replay differs from the host's"
cmp <(strip_date "$work/host.brawlreplay") <(strip_date "$work/watch.brawlreplay") ||
  fail "the spectator's replay differs from the host's"
ticks=$(python3 - "$work/host.brawlreplay" <<'PY'
import json, sys
lines = [json.loads(line) for line in open(sys.argv[1])]
ticks = lines[-1]["ticks"]
changes = [l["set-change"]["tick"] for l in lines if "set-change" in l and l["set-change"]["player"] == 2]
# The edit made after the guest came back took effect, and ticks followed it.
if len(changes) < 2 or max(changes) >= ticks:
    sys.exit("player 2's set changes at %s, %d ticks: the bout did not go on" % (changes, ticks))
print(ticks)
PY
) || fail "the bout did not go on after the guest came back"

# Closing writes the host's own files: its Enemy.prg is as it was.
for pid in "$guest_pid" "$watch_pid" "$host_pid"; do
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
done
[ "$(sha256sum <"$work/host/Enemy.prg")" = "$enemy_before" ] || fail "the host's Enemy.prg changed"
echo "ok: $ticks ticks, three replays verify and are one file but for the date"
