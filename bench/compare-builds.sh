#!/usr/bin/env bash
# `make bench` of two builds side by side (say the main branch's before and after a change): every
# bench_* binary the two builds share runs in ROUNDS paired rounds (old, new, old, new ...), each
# run with REPS repetitions, so that both builds meet the same machine load. Prints, per benchmark
# both builds have, the median CPU time of each round and the new / old ratio per round, marks a
# benchmark whose ratio is above the threshold (default 1.10) in every round, and lists the
# benchmarks and binaries only one build has.
#   bench/compare-builds.sh OLD_BUILD_DIR [NEW_BUILD_DIR] [ROUNDS] [REPS]
# MIN_TIME (seconds a repetition, default 0.1), THRESHOLD and FILTER (a --benchmark_filter
# regex) may be set in the environment; KEEP=DIR keeps the JSON of every run in DIR.
set -euo pipefail
old=${1:?usage: compare-builds.sh OLD_BUILD_DIR [NEW_BUILD_DIR] [ROUNDS] [REPS]}
new=${2:-build}
rounds=${3:-2}
reps=${4:-5}
min_time=${MIN_TIME:-0.1}
threshold=${THRESHOLD:-1.10}
filter=${FILTER:-.}
if [[ -n ${KEEP:-} ]]; then
  work=$KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
old=$(cd "$old" && pwd)
new=$(cd "$new" && pwd)

shared=()
for b in "$new"/bin/bench_*; do
  name=$(basename "$b")
  if [[ -x $old/bin/$name ]]; then shared+=("$name"); else echo "only in new: $name"; fi
done
for b in "$old"/bin/bench_*; do
  name=$(basename "$b")
  [[ -x $new/bin/$name ]] || echo "only in old: $name"
done

# Some benchmarks write files into the working folder; they go to a scratch folder of their own.
mkdir -p "$work/cwd"
for name in "${shared[@]}"; do
  for round in $(seq "$rounds"); do
    for side in old new; do
      dir=${!side}
      echo "$name round $round $side" >&2
      (cd "$work/cwd" && QT_QPA_PLATFORM=offscreen "$dir/bin/$name" \
        --benchmark_filter="$filter" \
        --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
        --benchmark_min_time="$min_time" \
        --benchmark_out_format=json --benchmark_out="$work/$name.$side.$round.json" \
        >/dev/null 2>&1) || echo "failed: $side $name (round $round)" >&2
    done
  done
done

/usr/bin/python3 - "$work" "$rounds" "$threshold" "${shared[@]}" <<'EOF'
import json, os, sys

work, rounds, threshold, names = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4:]


def medians(path):
    """Benchmark name -> median CPU time in ns. A benchmark that repeats itself in its own code
    (repeats:N) reports its median as well; one without repetitions reports its single figure."""
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):  # not run, failed, or no benchmark matched the filter
        return {}
    out, single = {}, {}
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for b in data["benchmarks"]:
        t = b["cpu_time"] * scale[b.get("time_unit", "ns")]
        base = b.get("run_name", b["name"])
        if b.get("aggregate_name") == "median":
            out[base] = t
        elif b.get("run_type") == "iteration":
            single.setdefault(base, t)
    for k, v in single.items():
        out.setdefault(k, v)
    return out


def fmt(ns):
    for unit, s in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= s:
            return f"{ns / s:.3g} {unit}"
    return f"{ns:.3g} ns"


head = "| benchmark | " + " | ".join(f"old {r} | new {r} | new/old {r}" for r in range(1, rounds + 1))
print(head + " | slower |")
print("|---" * (3 * rounds + 2) + "|")
slower, only = [], []
for name in names:
    runs = {(side, r): medians(f"{work}/{name}.{side}.{r}.json")
            for side in ("old", "new") for r in range(1, rounds + 1)}
    old_names, new_names = set(runs[("old", 1)]), set(runs[("new", 1)])
    for b in sorted(old_names ^ new_names):
        only.append(f"{name} {b}: only in {'old' if b in old_names else 'new'}")
    for b in sorted(old_names & new_names, key=list(runs[("new", 1)]).index):
        cells, ratios = [], []
        for r in range(1, rounds + 1):
            o, n = runs[("old", r)].get(b), runs[("new", r)].get(b)
            if o is None or n is None:
                cells += ["-", "-", "-"]
                continue
            ratios.append(n / o)
            cells += [fmt(o), fmt(n), f"{n / o:.2f}"]
        mark = len(ratios) == rounds and min(ratios) > threshold
        if mark:
            slower.append(f"{name} {b}")
        print(f"| {name} {b} | " + " | ".join(cells) + f" | {'**yes**' if mark else ''} |")
print()
print(f"slower than {threshold:.2f} x old in every round: " + (", ".join(slower) or "none"))
for line in only:
    print(line)
EOF
