#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers) and
# runs each for a bounded time over a copy of its seed corpus, so the checked-in seeds stay as
# they are. Targets run side by side, one per core (FUZZ_JOBS sets how many).
#
#   fuzz/run.sh [seconds per target, default 60] [target ...]
#   targets: program_file edit_flow program_text replay_file shard_merge options prg_load
#            replay_lines shard_lines net_session
#
# Fails on any crash, hang (an input running over 10 s), leak, memory blow-up or sanitizer
# report. The input that failed is kept in build/fuzz/findings/ and replays with
#   build/fuzz/fuzz/fuzz_<target> build/fuzz/findings/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(program_file edit_flow program_text replay_file shard_merge options prg_load
           replay_lines shard_lines net_session)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d "${TMPDIR:-/tmp}/brawlino-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings

# One target per core at a time: each libFuzzer run is single-threaded.
jobs=${FUZZ_JOBS:-$(nproc)}

# Runs target $1 and leaves its verdict in $work/$1/verdict (0 when nothing was found).
fuzz_one() {
  local t=$1
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  cp fuzz/corpus/"$t"/* "$work/$t/corpus/"
  local log="$work/$t/log"
  if build/fuzz/fuzz/fuzz_"$t" "$work/$t/corpus" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$work/$t/artifacts/" >"$log" 2>&1; then
    echo 0 >"$work/$t/verdict"
  else
    echo 1 >"$work/$t/verdict"
  fi
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$t" &
done
wait

status=0
for t in "${targets[@]}"; do
  log="$work/$t/log"
  if [ "$(cat "$work/$t/verdict" 2>/dev/null)" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    inputs=$(find "$work/$t/corpus" -type f | wc -l)
    echo "fuzz_$t: $runs inputs in ${seconds} s ($speed/s), corpus grew to $inputs, nothing found"
  else
    status=1
    mkdir -p "$findings"
    cp "$work/$t/artifacts/"* "$findings/" 2>/dev/null || true
    echo "fuzz_$t FAILED; the failing input is in $findings/. The end of its log:"
    tail -n 60 "$log"
  fi
done
exit $status
