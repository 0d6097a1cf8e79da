#!/usr/bin/env bash
# `qxlayout --version` as a whole process, for one or more builds in paired rounds (median and
# best wall time, minor page faults), and where a start goes: the libraries loaded and the
# dynamic loader's own figures (LD_DEBUG=statistics) of the last build given.
#   bench/startup/version.sh [RUNS] BUILD_DIR [BUILD_DIR ...]
set -euo pipefail
runs=${1:-50}
shift
builds=("${@:-build}")
here=$(cd "$(dirname "$0")" && pwd)
commands=()
for b in "${builds[@]}"; do commands+=("$b=$b/bin/qxlayout --version"); done
"$here/../process/runs.py" --runs "$runs" "${commands[@]}"
last=${builds[-1]}
echo "$last: $(ldd "$last/bin/qxlayout" | wc -l) libraries loaded at start"
LD_DEBUG=statistics "$last/bin/qxlayout" --version 2>&1 >/dev/null |
  grep -E "total startup time|number of relocations|relative relocations" | sed 's/^ *[0-9]*: *//'
