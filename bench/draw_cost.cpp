// What a draw call costs beside its triangles: N small capsules (a rider's parts, ~30 px each) drawn
// as N items, against the same triangles merged into one mesh drawn once. Whole frames with the swap.
// Needs a display:  xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_draw_cost
#include <benchmark/benchmark.h>

#include "bench/QuietMain.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/QualitySettings.h"
#include "tests/support/FixedWindow.h"

namespace {

// Parts on a grid 12 m ahead, each 0.2 m across.
rl::Vector3 PartPosition(int i) { return {float(i % 20) * 0.5f - 5.0f, float(i / 20) * 0.5f + 0.5f, 12.0f}; }

void BuildScene(rl::World& w, const rl::GlRenderer& gl, int parts, bool merged, bool ownMaterials) {
    using namespace rl;
    SceneObject* cam = w.CreateObject("View");
    cam->SetTag(Camera::kMainViewTag);
    cam->transform.SetPosition({0, 2, 0});
    cam->transform.LookAt({0, 2, 12});
    cam->AddComponent<Camera>()->fieldOfView = 60;
    SceneObject* sun = w.CreateObject("Sun");
    sun->transform.SetRotation(Quaternion::LookRotation(Vector3{1, -1.2f, 0.6f}.Normalized()));
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->shadows = LightShadows::None;
    auto material = [](int i) {
        auto m = std::make_shared<Material>("Part " + std::to_string(i));
        m->SetColor({0.2f + 0.01f * float(i % 50), 0.3f, 0.6f, 1});
        m->SetFloat("_Glossiness", 0.2f);
        return m;
    };
    std::shared_ptr<Mesh> part = PrimitiveMeshes::Capsule();
    const float scale = 0.2f;
    if (!merged) {
        auto shared = material(0);
        for (int i = 0; i < parts; ++i) {
            SceneObject* o = w.CreateObject("Part");
            o->transform.SetPosition(PartPosition(i));
            o->transform.SetLocalScale({scale, scale, scale});
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = part;
            r->sharedMaterials = {ownMaterials ? material(i) : shared};
            r->castShadows = false;
        }
        return;
    }
    // The renderer draws the coarse twin of a built-in round shape on software GL: merge that one there.
    const rl::Mesh& drawn = gl.Software() && PrimitiveMeshes::Coarse(part.get()) ? *PrimitiveMeshes::Coarse(part.get()) : *part;
    auto all = std::make_shared<Mesh>("Parts");
    for (int i = 0; i < parts; ++i) {
        const uint32_t base = uint32_t(all->vertices.size());
        for (size_t v = 0; v < drawn.vertices.size(); ++v) {
            all->vertices.push_back(drawn.vertices[v] * scale + PartPosition(i));
            all->normals.push_back(drawn.normals[v]);
        }
        for (uint32_t idx : drawn.indices) all->indices.push_back(base + idx);
    }
    all->Changed();
    SceneObject* o = w.CreateObject("Parts");
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = all;
    r->sharedMaterials = {material(0)};
    r->castShadows = false;
}

// range(0): parts; range(1): 0 one item each, 1 one item each with its own material, 2 merged.
void BM_DrawCost(benchmark::State& state) {
    auto window = rl::test::OpenFixedWindow(1280, 720);
    if (!window) {
        state.SkipWithError("no window or GL 3.3 context: run under xvfb-run");
        return;
    }
    rl::QualitySettings::SetLevel(0);
    {
        rl::World world;
        auto* gl = new rl::GlRenderer();
        world.AddService<rl::Renderer>(std::unique_ptr<rl::Renderer>(gl));
        BuildScene(world, *gl, int(state.range(0)), state.range(1) == 2, state.range(1) == 1);
        rl::WindowLoop loop(world, *window, *gl);
        for (int i = 0; i < 5; ++i) {
            loop.Step();
            window->SwapBuffers();
        }
        for (auto _ : state) {
            loop.Step();
            window->SwapBuffers();
        }
        state.counters["draw_calls"] = gl->Stats().drawCalls;
        state.counters["triangles"] = gl->Stats().triangles;
        world.RemoveService<rl::Renderer>();
        world.DestroyAllButKept();
    }
}
BENCHMARK(BM_DrawCost)
    ->ArgsProduct({{1, 60, 300}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

RL_QUIET_BENCHMARK_MAIN()
