// What the minimap costs a drawn frame: a 1280x720 window on HarbourCoast during the race, each
// world frame (a fixed 1/60 s, so the simulation's share stays the same) drawn twice in turn, with
// and without the minimap camera (so both see the same picture and load), timed over the drawing
// and the swap; and the minimap camera's drawing on its own, finished (alone_ms). Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_minimap_cost
#include <benchmark/benchmark.h>

#include <chrono>

#include <epoxy/gl.h>

#include "bench/QuietMain.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/camera/CameraManager.h"
#include "game/race/RaceManager.h"
#include "tests/support/FixedWindow.h"

namespace {

void BM_MinimapCost(benchmark::State& state) {
    auto window = rl::test::OpenFixedWindow(1280, 720);
    if (!window) {
        state.SkipWithError("no window or GL 3.3 context: run under xvfb-run");
        return;
    }
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    {
        rl::World world;
        auto* gl = new rl::GlRenderer();
        world.AddService<rl::Renderer>(std::unique_ptr<rl::Renderer>(gl));
        rl::SceneManager::Of(world).LoadScene("HarbourCoast");
        rl::WindowLoop loop(world, *window, *gl);
        bool minimapOn = true;
        rl::Camera* map = nullptr;
        // The minimap camera is switched after the world's frame (the camera manager turns it on
        // while racing), before drawing.
        loop.afterFrame = [&] {
            if (!map && Pelotan::CameraManager::instance) map = Pelotan::CameraManager::instance->minimapCamera.Get();
            if (map && !minimapOn) map->SetEnabled(false);
        };
        for (int i = 0; i < 60; ++i) {  // load, spawn, countdown under way; shaders and uploads warm
            loop.Step();
            window->SwapBuffers();
        }
        if (!map || !Pelotan::RaceManager::instance || Pelotan::RaceManager::instance->_raceState != Pelotan::RaceState::Racing) {
            state.SkipWithError("the race did not start with a minimap camera");
            return;
        }
        double with = 0, without = 0;
        int64_t pairs = 0;
        using Clock = std::chrono::steady_clock;
        double alone = 0;
        for (auto _ : state) {
            world.Frame(1.0 / 60);
            // The minimap camera's own drawing, finished, with nothing else in the frame.
            map->SetEnabled(true);
            glFinish();
            const auto a0 = Clock::now();
            map->Render();
            glFinish();
            alone += std::chrono::duration<double, std::milli>(Clock::now() - a0).count();
            for (bool on : {true, false}) {
                map->SetEnabled(on);
                const auto t0 = Clock::now();
                gl->RenderFrame(world);
                window->SwapBuffers();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                (on ? with : without) += ms;
            }
            ++pairs;
        }
        state.counters["with_ms"] = with / double(pairs);
        state.counters["without_ms"] = without / double(pairs);
        state.counters["minimap_ms"] = (with - without) / double(pairs);
        state.counters["alone_ms"] = alone / double(pairs);
        world.RemoveService<rl::Renderer>();
        world.DestroyAllButKept();
    }
}
BENCHMARK(BM_MinimapCost)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(8.0);

}  // namespace

RL_QUIET_BENCHMARK_MAIN()
