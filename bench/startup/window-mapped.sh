#!/usr/bin/env bash
# The time from starting the desktop program to its main window being mapped, on an Xvfb display
# of our own (no window manager) with a session bus of our own, as a desktop has one (without
# any, libdbus would start dbus-launch at every start; NO_SESSION_BUS=1 measures that case). For
# one or more builds in paired rounds: each round starts every build once, so all meet the same
# machine load. Prints the median and best of RUNS, and the median CPU time the program had used
# by the map (less changed by the load of a shared machine than the wall time).
#   bench/startup/window-mapped.sh [RUNS] BUILD_DIR [BUILD_DIR ...]
set -euo pipefail
runs=${1:-20}
shift
builds=("${@:-build}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb="" bus=""
cleanup() {
  [[ -n $bus ]] && kill "$bus" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/map_wait" "$here/map_wait.c" -lX11
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
if [[ -z ${NO_SESSION_BUS:-} ]]; then
  read -r DBUS_SESSION_BUS_ADDRESS bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d ' ')
  export DBUS_SESSION_BUS_ADDRESS
else
  unset DBUS_SESSION_BUS_ADDRESS
fi

for b in "${builds[@]}"; do # one start not counted: files cached, font cache made
  "$work/map_wait" "Quixa Layout" "$b/bin/quixa-layout" >/dev/null
done
for _ in $(seq "$runs"); do
  for i in "${!builds[@]}"; do
    "$work/map_wait" "Quixa Layout" "${builds[$i]}/bin/quixa-layout" >>"$work/times.$i"
  done
done
for i in "${!builds[@]}"; do
  cpu=$(awk '{ print $2 }' "$work/times.$i" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  awk '{ print $1 }' "$work/times.$i" | sort -n | awk -v b="${builds[$i]}" -v n="$runs" -v cpu="$cpu" '
    { v[NR] = $1 } END { printf "%-16s window mapped %6.1f ms median, %6.1f ms best of %d; CPU time %6.1f ms median\n", b, v[int((NR + 1) / 2)], v[1], n, cpu }'
done
