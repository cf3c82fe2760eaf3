#!/usr/bin/env bash
# bench/menu_fps.sh [BUILD_DIR] [FRAMES] [extra redline options...]: the menu scene (main screen, the
# bike turning on the turntable) in a 1280x720 window under Xvfb (software GL without a GPU), from a
# fresh store, once per quality level. Frames are whole frames with the swap; prints the mean, median
# and worst frame after the first second and the fps of the mean. QUALITIES="Low High" chooses levels.
set -euo pipefail
build=${1:-build}; frames=${2:-900}; shift $(( $# > 2 ? 2 : $# ))
qualities=${QUALITIES:-"Low Medium High"}
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
printf "%-8s %10s %10s %10s %8s\n" quality "mean ms" "median ms" "worst ms" fps
for q in $qualities; do
    rm -rf "$data"/*
    log=$(xvfb-run -a -s "-screen 0 1280x720x24" "$build/app/redline" --scene Menu --frames "$frames" --width 1280 --height 720 \
          --data-dir "$data" --quality "$q" "$@" 2>&1)
    line=$(grep "After the first second" <<<"$log" || true)
    if [ -z "$line" ]; then echo "$q: no frame times in the log"; continue; fi
    mean=$(sed -E 's/.* mean ([0-9.]+) ms.*/\1/' <<<"$line")
    median=$(sed -E 's/.* median ([0-9.]+) ms.*/\1/' <<<"$line")
    worst=$(sed -E 's/.* worst ([0-9.]+) ms.*/\1/' <<<"$line")
    awk -v q="$q" -v a="$mean" -v m="$median" -v w="$worst" 'BEGIN { printf "%-8s %10.2f %10.2f %10.2f %8.1f\n", q, a, m, w, 1000 / a }'
done
