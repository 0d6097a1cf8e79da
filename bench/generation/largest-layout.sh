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
for _ in $(seq "$runs"); do
  /usr/bin/time -f '%e %M' -o "$work/time" "$build/bin/qxlayout" generate "$work/largest.qxf" "$work/largest.xls"
  read -r seconds kb <"$work/time"
  ms=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')
  if [[ -z $best_ms || $ms -lt $best_ms ]]; then best_ms=$ms; fi
  if [[ -z $best_kb || $kb -lt $best_kb ]]; then best_kb=$kb; fi
done
echo "qxlayout generate, largest layout ($(stat -c %s "$work/largest.xls") bytes of .xls):"
echo "  wall time ${best_ms} ms, peak memory $((best_kb / 1024)) MiB (best of $runs)"
"$build/bin/bench_generation" --benchmark_min_time=0.5
