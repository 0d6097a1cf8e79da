#!/bin/bash
# qxlayout dump on 1 GB of 100-byte records (twelve fields: X, N, 9, signed zoned with decimals,
# three COMP-3, COMP, COMP-5, COMP-2, a date, an IBM-930 mixed text), whole process: to CSV,
# and --check, on one core and with threads; side by side with a GnuCOBOL program that reads the
# file and writes a CSV.
#   bench/record/dump-1gb.sh [BUILD_DIR] [SIZE_MB]     (not run in CI; needs 3 GB of /tmp)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
size_mb=${2:-1000}
qxlayout=$(cd "$build" && pwd)/bin/qxlayout
work=$(mktemp -d "${TMPDIR:-/tmp}/qx-dump-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/make-records.py" "$work" "$size_mb"
bytes=$(stat -c %s "$work/bench.dat")
cobc -x -std=ibm -fsign=EBCDIC -O2 -o "$work/peer" "$here/dump-peer.cob"
cat "$work/bench.dat" >/dev/null # into the page cache for every run alike

# seconds, MB/s and peak memory of one run of the command, its output to the named file
run() {
  local out=$1 start end kb
  shift
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >"$out" 2>/dev/null || [[ $? == 1 ]]
  end=$EPOCHREALTIME
  read -r kb <"$work/peak"
  awk -v a="$start" -v b="$end" -v n="$bytes" -v kb="$kb" \
    'BEGIN { printf "%6.2f s  %7.0f MB/s  %5d MB peak", b - a, n / (b - a) / 1e6, kb / 1024 }'
}
printf '%s bytes, %s records\n' "$bytes" $((bytes / 100))
dump=("$qxlayout" dump "$work/bench.qxf" "$work/bench.dat")
for i in 1 2; do
  printf 'run %s  dump to CSV, one core  %s\n' "$i" "$(run "$work/ours.csv" taskset -c 2 "${dump[@]}" --jobs 1)"
  printf 'run %s  --check, one core      %s\n' "$i" "$(run /dev/null taskset -c 2 "${dump[@]}" --check --jobs 1)"
  printf 'run %s  dump to CSV, threads   %s\n' "$i" "$(run "$work/ours.csv" "${dump[@]}")"
  printf 'run %s  --check, threads       %s\n' "$i" "$(run /dev/null "${dump[@]}" --check)"
  printf 'run %s  GnuCOBOL, one core     %s\n' "$i" "$(cd "$work" && run /dev/null taskset -c 2 ./peer)"
  rm -f "$work/ours.csv" "$work/bench.csv"
done
