// The menu's own timings, headless (no GL): loading the menu scene up to its first frame, and from
// Play to the first frame of the race it loads. Reports milliseconds per run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/menu/MenuManager.h"

namespace {

struct Setup {
    Setup() {
        rl::RegisterEngineComponents();
        Pelotan::RegisterGameComponents();
        rl::Log::SetLevel(rl::LogLevel::Error);
        dir = std::filesystem::temp_directory_path() / ("rl_bench_menu_" + std::to_string(getpid()));
        rl::Prefs::Instance().Open(dir.string());
    }
    ~Setup() {
        rl::Prefs::Instance().Close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

std::unique_ptr<rl::World> MenuWorld() {
    auto world = std::make_unique<rl::World>();
    world->AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>());
    rl::SceneManager::Of(*world).LoadScene("Menu");
    world->Frame(0);       // the switch happens at the end of this frame
    world->Frame(1.0 / 60);  // the menu's first frame
    return world;
}

void BM_MenuSceneLoad(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        auto world = MenuWorld();
        if (!Pelotan::MenuManager::instance) state.SkipWithError("the menu did not load");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

void BM_PlayToFirstRaceFrame(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = MenuWorld();
        Pelotan::MenuManager* menu = Pelotan::MenuManager::instance;
        menu->TrackSelect();
        state.ResumeTiming();
        menu->Play();
        rl::SceneManager& scenes = rl::SceneManager::Of(*world);
        int frames = 0;
        while (scenes.ActiveSceneName() == "Menu" && frames++ < 1000) world->Frame(1.0 / 60);
        world->Frame(1.0 / 60);  // the race's first frame
        if (scenes.ActiveSceneName() == "Menu") state.SkipWithError("the race did not load");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayToFirstRaceFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
