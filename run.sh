#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=Release -DRL_BUILD_TESTS=OFF -DRL_BUILD_BENCH=OFF
exec build/app/redline "$@"
