#!/usr/bin/env bash
# Checks that two builds write the same bytes: examples/sample.qxf and the largest layout, as
# .xls, .xlsx and .pdf, from `qxlayout generate` of each build. For a change that should make the
# program faster without changing what it writes. The time each file was made is left out: an
# .xlsx is compared member by member, all but docProps/core.xml, and a PDF with its
# /CreationDate blanked.
#   bench/generation/same-output.sh OLD_BUILD_DIR [NEW_BUILD_DIR]
set -euo pipefail
old=${1:?usage: same-output.sh OLD_BUILD_DIR [NEW_BUILD_DIR]}
new=${2:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$new/bin/bench_generation" --write-layout "$work/largest.qxf" >/dev/null 2>&1
cp "$(dirname "$0")/../../examples/sample.qxf" "$work/sample.qxf"
same() {
  case $1 in
    *.xlsx) /usr/bin/python3 - "$1" "$2" <<'PY' ;;
import sys, zipfile
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])
members = lambda z: {n: z.read(n) for n in z.namelist() if n != "docProps/core.xml"}
sys.exit(members(a) != members(b) or a.namelist() != b.namelist())
PY
    *.pdf) /usr/bin/python3 - "$1" "$2" <<'PY' ;;
import re, sys
undated = lambda p: re.sub(rb"/CreationDate \(D:[0-9Z+'-]*\)", b"", open(p, "rb").read())
sys.exit(undated(sys.argv[1]) != undated(sys.argv[2]))
PY
    *) cmp -s "$1" "$2" ;;
  esac
}

status=0
for layout in sample largest; do
  for format in xls xlsx pdf; do
    "$old/bin/qxlayout" generate "$work/$layout.qxf" "$work/old-$layout.$format" 2>/dev/null
    "$new/bin/qxlayout" generate "$work/$layout.qxf" "$work/new-$layout.$format" 2>/dev/null
    if same "$work/old-$layout.$format" "$work/new-$layout.$format"; then
      echo "same:    $layout.$format ($(stat -c %s "$work/new-$layout.$format") bytes)"
    else
      echo "DIFFERS: $layout.$format"
      status=1
    fi
  done
done
exit $status
