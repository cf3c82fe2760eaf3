#!/usr/bin/env bash
# bench/windowed_fps.sh [BUILD_DIR] [FRAMES] [extra redline options...]: the windowed 6-racer race
# (HarbourCoast, seed 7, autopilot) at 1280x720 under Xvfb (software GL when there is no GPU), once
# per quality level. Frames are whole frames, from reading the events to the end of the swap.
# Prints per level: mean, median and worst frame after the first second, frames over 33 ms, fps of
# the mean; then a second run per level with --frame-split gives where the time goes (that run waits
# for the GPU after each phase, so its own total is a little higher). Set QUALITIES="Low High" to
# choose levels, CPUS=2-5 to pin the game to those cores (default: no pinning of our own).
set -euo pipefail
build=${1:-build}; frames=${2:-900}; shift $(( $# > 2 ? 2 : $# ))
qualities=${QUALITIES:-"Low Medium High"}
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT

run() {  # run QUALITY [options...]: the log of one run
    local q=$1; shift
    rm -rf "$data"/*
    xvfb-run -a -s "-screen 0 1280x720x24" "${pin[@]}" "$build/app/redline" --scene HarbourCoast --frames "$frames" \
        --width 1280 --height 720 --opponents 5 --laps 3 --autopilot --seed 7 --data-dir "$data" --quality "$q" "$@" 2>&1
}

printf "%-8s %10s %10s %10s %8s %8s\n" quality "mean ms" "median ms" "worst ms" ">33ms" fps
for q in $qualities; do
    log=$(run "$q" "$@")
    line=$(grep "After the first second" <<<"$log" || true)
    if [ -z "$line" ]; then echo "$q: no frame times in the log"; grep -E "error|Error" <<<"$log" | head -n 5; continue; fi
    mean=$(sed -E 's/.* mean ([0-9.]+) ms.*/\1/' <<<"$line")
    median=$(sed -E 's/.* median ([0-9.]+) ms.*/\1/' <<<"$line")
    worst=$(sed -E 's/.* worst ([0-9.]+) ms.*/\1/' <<<"$line")
    over=$(sed -E 's/.* ([0-9]+) frames over 33 ms.*/\1/' <<<"$line")
    awk -v q="$q" -v a="$mean" -v m="$median" -v w="$worst" -v o="$over" \
        'BEGIN { printf "%-8s %10.2f %10.2f %10.2f %8d %8.1f\n", q, a, m, w, o, 1000 / a }'
done
echo
for q in $qualities; do
    log=$(run "$q" --frame-split "$@")
    echo "$q: $(grep -o 'Frame split.*' <<<"$log" || echo 'no split in the log')"
    grep -E "draw calls, .* triangles" <<<"$log" | sed -E 's/^\[info\] /  /' || true
done
