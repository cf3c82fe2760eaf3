#!/usr/bin/env bash
# bench/instructions_per_step.sh [--opponents N] [--scene TRACK...] BIN
# Instructions per bike per physics step of a fixed-seed headless Circuit race (50 Hz step), counted
# by cachegrind: the difference between a 60 s and a 30 s run of the same race, so loading the
# scene and the start are left out. Independent of the machine's load; prints one line per track.
# The tracks' grids hold 6 bikes (--opponents 0..5); compare 2, 4 and 6 bikes for the growth per bike.
set -euo pipefail
opponents=5
tracks=()
while [ $# -gt 1 ]; do
  case $1 in
    --opponents) opponents=$2; shift 2 ;;
    --scene) tracks+=("$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bin=${1:?usage: bench/instructions_per_step.sh [--opponents N] [--scene TRACK...] path/to/redline}
[ ${#tracks[@]} -gt 0 ] || tracks=(HarbourCoast)
command -v valgrind >/dev/null || { echo "valgrind is needed (tools/install-deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bikes=$((opponents + 1))
count() {  # count TRACK SECONDS: instructions of the whole run
  local out="$work/cg.$1.$2" data="$work/data.$1.$2"
  mkdir -p "$data"
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file="$out" "$bin" --headless --autopilot \
    --race-type Circuit --opponents "$opponents" --laps 3 --seconds "$2" --data-dir "$data" --seed 7 \
    --log-level warning --scene "$1" >"$work/log.$1.$2" 2>&1 || { echo "the $1 race of $2 s failed:" >&2; tail -5 "$work/log.$1.$2" >&2; exit 1; }
  awk '/^summary:/{print $2}' "$out"
}
for t in "${tracks[@]}"; do
  a=$(count "$t" 30)
  b=$(count "$t" 60)
  python3 -c "print(f'$t: {($b-$a)/($bikes*30*50):,.0f} instructions per bike per physics step ($bikes bikes)')"
done
