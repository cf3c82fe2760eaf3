#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.ccache}

# Line tables are all a failing test's report needs; full debug information would double the
# build's size on disk and add a fifth to its compile time.
# The benchmarks are left to the game's own build (run.sh, tools/build.sh build): no test runs them.
# Both builds compile a few sources per compiler run (CMake's unity build): a fresh machine builds
# everything twice, and most of each file's compile is the headers and inline code it shares with
# its neighbours. Day-to-day builds (tools/build.sh) keep one file per run for quick rebuilds.
unity=-DCMAKE_UNITY_BUILD=ON
tools/build.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRL_BUILD_BENCH=OFF $unity "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
(cd build-test && ctest --output-on-failure -j "$(nproc)")

# The sanitized build is optimised less and keeps only line tables: reports still name file and
# line, and it compiles in about half the time (the sanitizers triple a file's compile at -O2 -g).
tools/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRL_SANITIZE=ON -DRL_BUILD_BENCH=OFF $unity \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
(cd build-asan && RL_SANITIZED=1 ctest --output-on-failure -j "$(nproc)")
