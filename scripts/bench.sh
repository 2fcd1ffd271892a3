#!/usr/bin/env bash
# Builds the optimised benchmarks (the bench preset) and runs every one of them; each prints its
# figures beside their baselines with the ratio and the target. Exits non-zero when a target is
# missed. The CPU and the load average before and after are printed, so that a figure taken on
# a busy machine is recognisable.
# Usage: scripts/bench.sh [Google Benchmark flags]
#   default flags: three repetitions, medians compared (--benchmark_repetitions=3)
#   e.g. scripts/bench.sh --benchmark_filter=Bout   (only the whole bouts)
# net_bench hosts its bouts on 127.0.0.1 with its spectators in a child process: a few minutes
# a repetition (BRAWLINO_NET_BENCH_TICKS shortens its long bout for a quick look).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=${BRAWLINO_BENCH_BUILD:-build/bench}
cmake --preset bench -B "$build" >/dev/null
# Every *_bench target the configuration has (the window's only with the window layer). The
# list is read whole into a variable: grep -q under pipefail would fail the pipe when it stops
# reading early.
targets=$(cmake --build "$build" --target help)
mapfile -t benches < <(sed -n -E 's/^([a-z_]+_bench):.*/\1/p' <<<"$targets" | sort -u)
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench.sh: the $build configuration has no benchmarks" >&2
  exit 1
fi
cmake --build "$build" --target "${benches[@]}"

if [ $# -eq 0 ]; then
  set -- --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')
echo "== $(date -u +%Y-%m-%d) on $(nproc) cores: $cpu"
echo "== load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
for b in "${benches[@]}"; do
  echo
  echo "== $b"
  exe=$(find "$build/bench" -name "$b" -type f -perm -u+x | head -n 1)
  # A program just linked sits in the page cache in the small pieces the linker wrote, and
  # runs from as many small pages: whole bouts ran 5 to 8 % slower so. An installed program
  # is read back whole; so is the benchmark, dropped from the cache first.
  sync "$exe"
  dd if="$exe" iflag=nocache count=0 status=none
  # The window's figures are paints into images and a lock: no screen is involved, so the
  # offscreen platform measures them without a display's noise.
  QT_QPA_PLATFORM=offscreen "$exe" "$@" || status=1
done
echo
echo "== $cpu, load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
