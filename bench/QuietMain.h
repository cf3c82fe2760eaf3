#pragma once
// The main of a benchmark whose set-up logs a lot (windows, shaders, scenes): only warnings and
// errors are printed, so the figures are not lost among the set-up lines.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"

#define RL_QUIET_BENCHMARK_MAIN()                       \
    int main(int argc, char** argv) {                   \
        rl::Log::SetLevel(rl::LogLevel::Warning);       \
        benchmark::Initialize(&argc, argv);             \
        benchmark::RunSpecifiedBenchmarks();            \
        benchmark::Shutdown();                          \
        return 0;                                       \
    }
