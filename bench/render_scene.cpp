// Frames per second of the renderer's test scene in a 1280x720 window, per quality level.
// Needs a display:  xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_render_scene
#include <benchmark/benchmark.h>

#include "bench/QuietMain.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "tests/support/FixedWindow.h"
#include "tests/support/RenderTestScene.h"

namespace {

void BM_RenderScene(benchmark::State& state) {
    auto window = rl::test::OpenFixedWindow(1280, 720);
    // Without a window there is no context to draw in, so the run is reported as an error and left
    // before the timed loop.
    if (!window) {
        state.SkipWithError("no window or GL 3.3 context: run under xvfb-run");
        return;
    }
    // Set before the renderer exists, so the warm-up frames already run at the measured level.
    rl::QualitySettings::SetLevel(int(state.range(0)));
    {
        rl::World world;
        // The world takes ownership on the next line; this plain pointer is kept for the loop and
        // the counters, and must not be used once the service is removed.
        auto* gl = new rl::GlRenderer();
        world.AddService<rl::Renderer>(std::unique_ptr<rl::Renderer>(gl));
        rl::test::BuildRenderTestScene(world);
        rl::WindowLoop loop(world, *window, *gl);
        for (int i = 0; i < 5; ++i) {  // warm up: shaders, uploads, shadow map
            loop.Step();
            window->SwapBuffers();
        }
        int64_t frames = 0;
        for (auto _ : state) {
            loop.Step();
            window->SwapBuffers();
            ++frames;
        }
        // A rate counter divides by elapsed time: 300 frames in 3 s give 100.
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["draw_calls"] = gl->Stats().drawCalls;
        state.counters["triangles"] = gl->Stats().triangles;
        state.SetLabel(rl::EnumToString(rl::QualitySettings::Level()));
        // The renderer goes while the window and its context are still open.
        world.RemoveService<rl::Renderer>();
        world.DestroyAllButKept();
    }
}
// Wall time is used because waiting in a buffer swap takes little processor time and would
// otherwise inflate the frame rate.
BENCHMARK(BM_RenderScene)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

RL_QUIET_BENCHMARK_MAIN()
