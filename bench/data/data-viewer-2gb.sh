#!/usr/bin/env bash
# The data viewer on a 2 GB file of 100-byte records: the first screen, the last record, the
# fault count that runs in the background, and the peak memory of the whole process.
#
# Fixed-length records (no argument): the file is sparse (real records at its start and end,
# zeros between, which count as faults), made in a moment and deleted after.
# Lines (--lf or --crlf): 100-byte records each ended by LF or CR LF, written out whole (the
# lines must be there to be counted), with a short and a long line near the end; the viewer
# counts the lines in the background and goes to the last one once they are counted.
# The lines read as fixed-length records (--lf-as-fixed): 101 bytes a line against 100 a record,
# so nearly every record is faulty, in one field or another. Random bytes (--random) as
# fixed-length records: every record faulty, in every field, no two alike.
# The fault count is given QX_SCAN_SECONDS (20) to run.
# Usage: bench/data/data-viewer-2gb.sh [--lf|--crlf|--lf-as-fixed|--random]   (after `make build`)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
probe="$root/build/bin/data_viewer_probe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/large.dat"
ending=""
fixed=""
case "${1:-}" in
  "") ;;
  --lf) ending=$'\n' ;;
  --crlf) ending=$'\r\n' ;;
  --lf-as-fixed) ending=$'\n' fixed=1 ;;
  --random) fixed=random ;;
  *) echo "usage: $0 [--lf|--crlf|--lf-as-fixed|--random]" >&2; exit 2 ;;
esac

record() { # one 100-byte record
  printf 'C%09dYAMADA TARO%19s%07d%12s20260131%-10s1%010d%-11sE' "$1" "" "$1" "1234.5" \
    "2026/01/31" "$1" "NOTE"
}
{ for i in $(seq 1 200); do record "$i"; printf '%s' "$ending"; done; } >"$work/head"
if [ "$fixed" = random ]; then
  head -c 2G /dev/urandom >"$file"
  args=("$file")
elif [ -z "$ending" ]; then
  truncate -s 2G "$file"
  dd if="$work/head" of="$file" conv=notrunc status=none
  dd if="$work/head" of="$file" bs=100 seek=$((2 * 1024 * 1024 * 1024 / 100 - 200)) \
    conv=notrunc status=none
  args=("$file")
else
  # About 1 MB of lines, then as many copies as make 2 GiB.
  for _ in $(seq 1 52); do cat "$work/head"; done >"$work/block"
  copies=$((2 * 1024 * 1024 * 1024 / $(stat -c %s "$work/block")))
  for _ in $(seq 1 "$copies"); do cat "$work/block"; done >"$file"
  { printf 'SHORT%s' "$ending"; record 1; record 2; printf '%s' "$ending"; record 3; } >>"$file"
  args=(--delimiter "$([ "$ending" = $'\n' ] && echo LF || echo CRLF)" "$file")
  [ -z "$fixed" ] || args=("$file")
fi
ls -l "$file" | awk '{ printf "file %.2f GiB\n", $5 / 1024 / 1024 / 1024 }'
/usr/bin/time -f "whole process: %e s, peak %M KiB" "$probe" "${args[@]}" "${QX_SCAN_SECONDS:-20}"
