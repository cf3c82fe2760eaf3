#!/usr/bin/env bash
# tools/fuzz.sh TARGET SECONDS [libFuzzer options...]: builds the libFuzzer target fuzz_TARGET with
# clang (AddressSanitizer and UndefinedBehaviorSanitizer on) in build-fuzz/ and fuzzes it for SECONDS,
# starting from the seed corpus tests/fuzz/corpus/TARGET. New inputs go to build-fuzz/corpus/TARGET,
# crashes to build-fuzz/findings/TARGET/. Targets: scene input_config input_script obj wav track store.
# Exit status 0: no finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ]; then
  echo "usage: tools/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
seeds="$root/tests/fuzz/corpus/$target"
if [ ! -d "$seeds" ]; then
  echo "unknown fuzz target \"$target\" (no $seeds)" >&2
  exit 2
fi
build=${RL_FUZZ_BUILD:-$root/build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRL_FUZZ=ON -DRL_BUILD_TESTS=OFF -DRL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target "fuzz_$target"
corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
export RL_ASSETS="$root/assets"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cd "$findings"
exec "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=262144 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$corpus" "$seeds"
