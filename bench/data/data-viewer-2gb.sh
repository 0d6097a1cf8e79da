#!/usr/bin/env bash
# The data viewer on a 2 GB file of 100-byte records: the first screen, the last record, the
# fault count that runs in the background, and the peak memory of the whole process. The file is
# sparse (real records at its start and end, zeros between, which count as faults), made in
# a moment and deleted after; the fault count is given QX_SCAN_SECONDS (20) to run.
# Usage: bench/data/data-viewer-2gb.sh   (after `make build`)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
probe="$root/build/bin/data_viewer_probe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/large.dat"

record() { # one 100-byte record
  printf 'C%09dYAMADA TARO%19s%07d%12s20260131%-10s1%010d%-11sE' "$1" "" "$1" "1234.5" \
    "2026/01/31" "$1" "NOTE"
}
{ for i in $(seq 1 200); do record "$i"; done; } >"$work/head"
truncate -s 2G "$file"
dd if="$work/head" of="$file" conv=notrunc status=none
dd if="$work/head" of="$file" bs=100 seek=$((2 * 1024 * 1024 * 1024 / 100 - 200)) conv=notrunc \
  status=none
ls -l "$file" | awk '{ printf "file %.2f GiB\n", $5 / 1024 / 1024 / 1024 }'
/usr/bin/time -f "whole process: %e s, peak %M KiB" "$probe" "$file" "${QX_SCAN_SECONDS:-20}"
