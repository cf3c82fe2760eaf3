// The UI's per-frame cost without a GPU: layout, text and geometry of the sample screen with every
// widget (what the GL pass uploads), hit testing, and one event-system frame with the mouse moving.
#include <benchmark/benchmark.h>

#include "engine/EngineComponents.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTree.h"
#include "tests/support/UiSampleScreen.h"

namespace {

struct Scene {
    rl::World world;
    rl::Input* input;
    rl::test::UiSampleScreen screen;
    Scene() {
        rl::RegisterEngineComponents();
        rl::Screen::SetSize(1280, 720);
        input = world.AddService(std::make_unique<rl::Input>());
        screen = rl::test::BuildUiSampleScreen(world);
        screen.dropdown->Show();
        world.Frame(1.0 / 60);
    }
};

// Walks the pointer across the screen, a little further each call.
float Sweep(float& x) { return x = x > 1280 ? 0 : x + 7; }

void BM_UiBuildMesh(benchmark::State& state) {
    Scene s;
    rl::UiMesh mesh;
    for (auto _ : state) {
        rl::UiRenderer::BuildMesh(s.world, mesh);
        benchmark::DoNotOptimize(mesh.Vertices().data());
    }
    state.counters["vertices"] = double(mesh.Vertices().size());
    state.counters["drawCalls"] = double(mesh.Batches().size());
    state.counters["graphics"] = double(rl::UiTree::DrawOrder(s.world).size());
}
BENCHMARK(BM_UiBuildMesh)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    Scene s;
    float x = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rl::UiTree::RaycastTop(s.world, {Sweep(x), 360}));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

void BM_UiEventFrame(benchmark::State& state) {
    Scene s;
    float x = 0;
    for (auto _ : state) {
        s.input->BeginFrame(1.0f / 60);
        s.input->SetMousePosition({Sweep(x), 300});
        s.world.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_UiEventFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
