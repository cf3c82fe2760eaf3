#!/usr/bin/env bash
# bench/replay_race.sh [BUILD_DIR] [LAPS] [OPPONENTS] [SCENE] [SEED]: a fixed-seed headless race ridden
# by the computer and recorded, then (up to 3 laps) its whole replay forwards and backwards. Prints
# the recording's size per racer per second of race, how far the replayed bikes strayed from the
# race (position, rotation, reported speed and engine speed), the wall-clock time and the peak
# memory (RSS) of the whole process. Longer races skip the playback and show the memory bound.
set -euo pipefail
build=${1:-build}; laps=${2:-3}; opponents=${3:-5}; scene=${4:-AirportLoop}; seed=${5:-3}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
replay=(); [ "$laps" -le 3 ] && replay=(--replay)
start=$(date +%s.%N)
/usr/bin/time -f "%M" -o "$work/rss" "$build/app/redline" --headless --autopilot --until-finish "${replay[@]}" --laps "$laps" \
  --opponents "$opponents" --seed "$seed" --scene "$scene" --data-dir "$work" --log-level warning \
  --results "$work/results.json" >"$work/log" 2>&1 || { echo "the race failed:" >&2; tail -5 "$work/log" >&2; exit 1; }
end=$(date +%s.%N)
python3 - "$work/results.json" "$(cat "$work/rss")" "$start" "$end" "$laps" "$scene" <<'PY'
import json, sys
r = json.load(open(sys.argv[1])); rss_kb = int(sys.argv[2]); wall = float(sys.argv[4]) - float(sys.argv[3])
racers = len(r["racers"]); sim = r["simulatedSeconds"]
print(f"{sys.argv[6]}, {sys.argv[5]} laps, {racers} bikes: {sim:.0f} s simulated in {wall:.1f} s wall clock, peak RSS {rss_kb / 1024:.1f} MiB")
p = r.get("replay")
if p:
    seconds = p["frames"] * 0.02
    print(f"  recording: {p['frames']} frames, {p['bytes']} bytes = {p['bytes'] / racers / seconds:.1f} bytes per racer per second")
    print(f"  replayed forwards and backwards, {p['comparedPoses']} poses: largest error {p['maxPositionError'] * 100:.2f} cm, "
          f"{p['maxRotationError']:.3f} deg")
    if "maxSpeedError" in p:
        print(f"  gauges: speed within {p['maxSpeedError']:.2f} km/h; engine speed off by {p['meanEngineRpmError']:.0f} rpm on average "
              f"(race average {p['meanEngineRpm']:.0f} rpm, {100 * p['meanEngineRpmError'] / max(1, p['meanEngineRpm']):.1f} %)")
    if "gearAgreement" in p:
        print(f"  gear: the race's gear in {100 * p['gearAgreement']:.2f} % of the compared frames")
    for b in p.get("bytesByRacer", []):
        per = lambda n: n / seconds
        print(f"  {b['name']:<14} {per(b['bytes']):6.1f} bytes/s: pose keys {per(b['poseKeys']):5.1f}, inputs {per(b['inputs']):5.1f}, "
              f"engine {per(b['engine']):5.1f}, chassis {per(b['chassis']):5.1f}, rest {per(b['rest']):4.1f}")
PY
grep -i "replay" "$work/log" | sed 's/^/  log: /' || true
