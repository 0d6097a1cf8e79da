#!/usr/bin/env bash
# The largest layout through the command-line tool, as a user runs it: writes the layout file,
# then times `qxlayout generate` (wall time and peak memory of the whole process, best of RUNS),
# then runs the in-process benchmarks of the drawing stages.
#   bench/generation/largest-layout.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/bench_generation" --write-layout "$work/largest.qxf"
best_ms=""
best_kb=""
all_ms=()
for _ in $(seq "$runs"); do
  # The wall time from bash's own clock (time's %e counts in steps of 10 ms); it includes the
  # start of /usr/bin/time itself, about 4 ms here.
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/time" "$build/bin/qxlayout" generate "$work/largest.qxf" "$work/largest.xls"
  end=$EPOCHREALTIME
  read -r kb <"$work/time"
  ms=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
  all_ms+=("$ms")
  if [[ -z $best_ms ]] || awk -v a="$ms" -v b="$best_ms" 'BEGIN { exit !(a < b) }'; then best_ms=$ms; fi
  if [[ -z $best_kb || $kb -lt $best_kb ]]; then best_kb=$kb; fi
done
median_ms=$(printf '%s\n' "${all_ms[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "qxlayout generate, largest layout ($(stat -c %s "$work/largest.xls") bytes of .xls):"
echo "  wall time ${best_ms} ms best, ${median_ms} ms median of $runs; peak memory $((best_kb / 1024)) MiB"
"$build/bin/bench_generation" --benchmark_min_time=0.5
