#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}

tools/build.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build-test && ctest --output-on-failure -j "$(nproc)")

tools/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRL_SANITIZE=ON -DRL_BUILD_BENCH=OFF
(cd build-asan && RL_SANITIZED=1 ctest --output-on-failure -j "$(nproc)")
