// 10,000 preference writes, each one durable transaction; microseconds per write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prefs/Prefs.h"

namespace {

// Times single writes to and reads from a preferences store in a temporary directory. Each
// benchmark has its own directory, named by process id, and clears it first, so nothing left from
// an earlier run is measured. Both cycle through the same 64 key names, and building the key
// string is part of the time.
void BM_PrefsWrite(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("rl_bench_prefs_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    rl::Prefs prefs;
    if (!prefs.Open(dir.string())) state.SkipWithError("no store");
    int i = 0;
    for (auto _ : state) {
        // Half ints, half floats, over a set of keys like the game's.
        std::string key = "Key" + std::to_string(i % 64);
        // Since 64 is even, a key keeps one type: Key1 gets the floats 0.5, 32.5 and so on, and
        // Key2 only ints.
        bool ok = (i & 1) ? prefs.SetFloat(key, float(i) * 0.5f) : prefs.SetInt(key, i);
        if (!ok) state.SkipWithError("a write failed");
        ++i;
    }
    prefs.Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsWrite)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_PrefsRead(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("rl_bench_prefs_read_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    rl::Prefs prefs;
    prefs.Open(dir.string());
    // All 64 keys are stored beforehand, so each timed read asks for a key that was written.
    for (int k = 0; k < 64; ++k) prefs.SetInt("Key" + std::to_string(k), k);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("Key" + std::to_string(i++ % 64)));
    prefs.Close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsRead)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
