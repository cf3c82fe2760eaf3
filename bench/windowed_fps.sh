#!/usr/bin/env bash
# bench/windowed_fps.sh [BUILD_DIR] [FRAMES] [extra redline options...]: the windowed 6-racer race at
# 1280x720 under Xvfb (llvmpipe when there is no GPU); prints the window loop's average frame time and
# fps, and the renderer's draw statistics of one settled frame.
set -euo pipefail
build=${1:-build}; frames=${2:-600}; shift $(( $# > 2 ? 2 : $# ))
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
log=$(xvfb-run -a -s "-screen 0 1280x720x24" "$build/app/redline" --frames "$frames" --width 1280 --height 720 \
        --opponents 5 --laps 3 --autopilot --seed 7 --data-dir "$data" "$@" 2>&1)
line=$(grep "ms per frame on average" <<<"$log")
ms=$(sed -E 's/.* ([0-9.]+) ms per frame.*/\1/' <<<"$line")
awk -v ms="$ms" -v n="$frames" 'BEGIN { printf "windowed 1280x720, %d frames: %.2f ms per frame, %.1f fps\n", n, ms, 1000 / ms }'
grep -E "draw calls, .* triangles" <<<"$log" | sed -E 's/^\[info\] /  /' || true
