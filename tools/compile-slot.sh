#!/usr/bin/env bash
# Runs one compiler command while holding one of a machine-wide number of slots, so that several
# builds at the same time cannot exhaust the memory (RL_COMPILE_SLOTS, default: the core count).
# Precompiled headers are cached only when ccache may ignore their defines and timestamps.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
slots=${RL_COMPILE_SLOTS:-$(nproc)}
dir=${TMPDIR:-/tmp}/rl-compile-slots
mkdir -p "$dir"
while :; do
  for ((i = 1; i <= slots; i++)); do
    exec {fd}>"$dir/$i"
    if flock -n "$fd"; then
      "$@"
      rc=$?
      exec {fd}>&-
      exit $rc
    fi
    exec {fd}>&-
  done
  sleep 0.2
done
