#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them; each prints its figures beside their
# baselines with the ratio and the target. Exits non-zero when a target is missed.
# Usage: scripts/bench.sh [Google Benchmark flags]
#   default flags: three repetitions, medians compared (--benchmark_repetitions=3)
#   e.g. scripts/bench.sh --benchmark_filter=Bout   (only the whole bouts)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BRAWLINO_BENCH_BUILD:-build/release}
cmake --preset release -B "$build" >/dev/null
benches=(collision_bench file_bench text_bench tournament_bench replay_bench edit_bench)
# The window layer's benchmark exists only in builds with the window layer.
if cmake --build "$build" --target help | grep -q '^gui_bench:'; then
  benches+=(gui_bench)
fi
cmake --build "$build" --target "${benches[@]}"

if [ $# -eq 0 ]; then
  set -- --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi

echo "== $(date -u +%Y-%m-%d) on $(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
status=0
for b in "${benches[@]}"; do
  echo
  echo "== $b"
  exe=$(find "$build/bench" -name "$b" -type f -perm -u+x | head -n 1)
  "$exe" "$@" || status=1
done
exit $status
