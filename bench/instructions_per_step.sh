#!/usr/bin/env bash
# bench/instructions_per_step.sh [--opponents N | --racers N] [--scene TRACK...] BIN
# Instructions per bike per physics step of a fixed-seed headless Circuit race (50 Hz step), counted
# by cachegrind: the difference between a 60 s and a 30 s run of the same race, so loading the
# scene and the start are left out. Independent of the machine's load; prints one line per track.
# --opponents N (0..5) races the shipped grid. --racers N (any count) races a copy of the track
# whose grid is lengthened to at least N slots (pairs 5 m apart, as the shipped grid) and whose race
# manager asks for N racers: compare 2, 6, 10 and 20 bikes for the growth per bike.
set -euo pipefail
opponents=5
racers=0
tracks=()
while [ $# -gt 1 ]; do
  case $1 in
    --opponents) opponents=$2; shift 2 ;;
    --racers) racers=$2; shift 2 ;;
    --scene) tracks+=("$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bin=${1:?usage: bench/instructions_per_step.sh [--opponents N | --racers N] [--scene TRACK...] path/to/redline}
[ ${#tracks[@]} -gt 0 ] || tracks=(HarbourCoast)
command -v valgrind >/dev/null || { echo "valgrind is needed (tools/install-deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")/.." && pwd)
assets=${RL_ASSETS:-$here/assets}
bikes=$((opponents + 1))
count_opts=(--opponents "$opponents")
if [ "$racers" -gt 0 ]; then
  # A copy of the assets (hard links where the disk allows; the game refuses links that lead out
  # of its asset folder) in which only the raced scenes differ.
  bikes=$racers
  count_opts=()
  cp -al "$assets" "$work/assets" 2>/dev/null || { rm -rf "$work/assets"; cp -r "$assets" "$work/assets"; }
  for t in "${tracks[@]}"; do
    rm -f "$work/assets/Scenes/$t.json"
    python3 - "$assets/Scenes/$t.json" "$work/assets/Scenes/$t.json" "$racers" <<'PY'
import copy, json, sys
src, dst, total = sys.argv[1], sys.argv[2], int(sys.argv[3])
scene = json.load(open(src))
top = 0
def visit(o, f):
    if isinstance(o, dict):
        f(o)
        for v in o.values(): visit(v, f)
    elif isinstance(o, list):
        for v in o: visit(v, f)
def ids(o):
    global top
    if isinstance(o.get('id'), int): top = max(top, o['id'])
visit(scene, ids)
def grid(o):
    global top
    container = next((c for c in o.get('components', []) if c.get('type') == 'SpawnpointContainer'), None)
    if container:
        slots = o['children']
        if len(slots) < 4: sys.exit(f'{src}: a grid of {len(slots)} slots cannot be extended')
        while len(slots) < total:  # the next slot of each side is as far behind as the last one was
            a, b = slots[-2], slots[-4]
            s = copy.deepcopy(a)
            top += 1
            s['id'], s['name'] = top, f'Slot{len(slots) + 1}'
            s['position'] = [2 * a['position'][i] - b['position'][i] for i in range(3)]
            slots.append(s)
            container['fields']['spawnpoints'].append({'ref': top})
    if o.get('type') == 'RaceManager': o['fields']['totalRacers'] = total
visit(scene, grid)
json.dump(scene, open(dst, 'w'))
PY
  done
  assets=$work/assets
fi
count() {  # count TRACK SECONDS: instructions of the whole run
  local out="$work/cg.$1.$2" data="$work/data.$1.$2"
  mkdir -p "$data"
  RL_ASSETS=$assets valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file="$out" "$bin" --headless --autopilot \
    --race-type Circuit "${count_opts[@]}" --laps 3 --seconds "$2" --data-dir "$data" --results "$work/r.$1.$2.json" --seed 7 \
    --log-level warning --scene "$1" >"$work/log.$1.$2" 2>&1 || { echo "the $1 race of $2 s failed:" >&2; tail -5 "$work/log.$1.$2" >&2; exit 1; }
  local got
  got=$(python3 -c "import json; print(len(json.load(open('$work/r.$1.$2.json'))['racers']))")
  [ "$got" = "$bikes" ] || { echo "the $1 race had $got racers, not $bikes" >&2; exit 1; }
  awk '/^summary:/{print $2}' "$out"
}
for t in "${tracks[@]}"; do
  a=$(count "$t" 30)
  b=$(count "$t" 60)
  python3 -c "print(f'$t: {($b-$a)/($bikes*30*50):,.0f} instructions per bike per physics step ($bikes bikes)')"
done
