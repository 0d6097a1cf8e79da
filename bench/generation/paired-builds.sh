#!/usr/bin/env bash
# The largest layout as .xls, .xlsx and .pdf through `qxlayout generate` of two builds (say the
# main branch's and a change's), in paired rounds: each round runs every command once, so both
# builds meet the same machine load. Prints median and best wall time, minor page faults, peak
# memory (from /usr/bin/time, which the timed runs leave out; in whole MiB, then with a decimal
# in MiB and in MB of 10^6 bytes), and how many times the new build's median the old one's is.
#   bench/generation/paired-builds.sh OLD_BUILD_DIR [NEW_BUILD_DIR] [RUNS]
set -euo pipefail
old=${1:?usage: paired-builds.sh OLD_BUILD_DIR [NEW_BUILD_DIR] [RUNS]}
new=${2:-build}
runs=${3:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$new/bin/bench_generation" --write-layout "$work/largest.qxf" >/dev/null 2>&1
commands=()
for format in xls xlsx pdf; do
  for b in old new; do
    dir=${!b}
    commands+=("$b-$format=$dir/bin/qxlayout generate $work/largest.qxf $work/$b.$format")
  done
done
"$here/../process/runs.py" --runs "$runs" "${commands[@]}" | tee "$work/runs"
for format in xls xlsx pdf; do
  for b in old new; do
    dir=${!b}
    /usr/bin/time -f '%M' -o "$work/kb" "$dir/bin/qxlayout" generate "$work/largest.qxf" \
      "$work/$b.$format" >/dev/null 2>&1
    kb=$(cat "$work/kb")
    echo "$b-$format peak memory $((kb / 1024)) MiB ($(awk -v k="$kb" 'BEGIN { printf "%.1f MiB, %.1f MB", k / 1024, k * 1.024 / 1000 }'); /usr/bin/time)"
  done
  awk -v f="$format" '$1 == "old-" f { o = $2 } $1 == "new-" f { n = $2 }
    END { printf "%s: new median / old median = %.2f\n", f, n / o }' "$work/runs"
done
