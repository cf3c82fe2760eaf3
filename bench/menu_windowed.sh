#!/usr/bin/env bash
# bench/menu_windowed.sh [BUILD_DIR] [RUNS] [extra redline options...]: the game started at the menu in a
# 1280x720 window under Xvfb (llvmpipe without a GPU), from a fresh store. Prints, per run and as the
# median: the wall time from process start to the menu's first shown frame, and from pressing Race on
# the track screen to the race's first shown frame (the track loads in the background meanwhile).
set -euo pipefail
build=${1:-build}; runs=${2:-3}; shift $(( $# > 2 ? 2 : $# ))
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
# Play (main screen), then Race (track screen), by mouse at their places in the 1280x720 layout.
cat > "$work/play.json" <<'JSON'
{"events": [
  {"time": 1.0, "mouse": [190, 490]}, {"time": 1.1, "key": "Mouse0", "down": true}, {"time": 1.2, "key": "Mouse0", "down": false},
  {"time": 2.0, "mouse": [640, 50]}, {"time": 2.1, "key": "Mouse0", "down": true}, {"time": 2.2, "key": "Mouse0", "down": false}
]}
JSON
for i in $(seq "$runs"); do
  rm -rf "$work/data"; mkdir -p "$work/data"
  python3 - "$build/app/redline" "$work" "$@" <<'PY'
import subprocess, sys, time
exe, work, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", exe, "--width", "1280", "--height", "720", "--seconds", "6",
       "--data-dir", work + "/data", "--input-script", work + "/play.json", "--log-level", "info"] + extra
start = time.monotonic()
menu = play = race = None
with subprocess.Popen(cmd, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True) as p:
    for line in p.stderr:
        now = time.monotonic()
        if menu is None and 'First frame of "Menu" shown' in line: menu = now
        elif play is None and "Loading the track" in line: play = now
        elif play is not None and race is None and "First frame of" in line and '"Menu"' not in line: race = now
if menu is None or play is None or race is None:
    sys.exit("the menu or the race never showed a frame")
# xvfb-run starts the X server first; its start-up is part of the menu figure.
print(f"start to menu {1000 * (menu - start):.0f} ms, Play to first race frame {1000 * (race - play):.0f} ms")
PY
done | tee "$work/runs.txt"
python3 - "$work/runs.txt" <<'PY'
import re, statistics, sys
rows = [tuple(map(int, re.findall(r"(\d+) ms", l))) for l in open(sys.argv[1]) if "ms" in l]
if rows:
    print(f"median of {len(rows)}: start to menu {statistics.median(r[0] for r in rows):.0f} ms, "
          f"Play to first race frame {statistics.median(r[1] for r in rows):.0f} ms")
PY
