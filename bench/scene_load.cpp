// Loading a 2,000-object scene: 200 roots of 10 objects, each with a component of mixed fields and
// references. Reports milliseconds per load (parse, build, creation calls).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

namespace {

using namespace rl;

// The registered sample component, with a float, an int, a string, a vector, an object reference
// and a float list, so a load has to convert several kinds of value. The names given in Describe
// are the keys MakeScene writes under "fields", so the two have to change together.
class BenchPart : public Component {
    RL_COMPONENT(BenchPart)
public:
    float mass = 1;
    int count = 0;
    std::string label;
    Vector3 offset{};
    Ref<SceneObject> link;
    std::vector<float> table;
    static void Describe(FieldTable<BenchPart>& f) {
        f.Add("mass", &BenchPart::mass).Add("count", &BenchPart::count).Add("label", &BenchPart::label);
        f.Add("offset", &BenchPart::offset).Add("link", &BenchPart::link).Add("table", &BenchPart::table);
    }
};

// Ids run on from 1 without gaps, a root before its children: the first root is 1 with children 2
// to 10, the second is 11 with 12 to 20.
Json MakeScene() {
    Json objects = Json::array();
    int id = 1;
    for (int r = 0; r < 200; ++r) {
        // Taken before node(0) advances id, so it equals the root's own id. All ten objects link
        // to it, the root to itself.
        int rootId = id;
        auto node = [&](int n) {
            int self = id++;
            return Json{{"id", self},
                        {"name", "part" + std::to_string(self)},
                        {"position", {n * 0.5, 1.0, -n * 0.25}},
                        {"rotation", {0, n * 10.0, 0}},
                        {"components",
                         {{{"type", "BenchPart"},
                           {"fields",
                            {{"mass", 1.5 + n}, {"count", n}, {"label", "wheel"}, {"offset", {0.1, 0.2, 0.3}},
                             {"link", {{"ref", rootId}}}, {"table", {0.0, 0.5, 1.0, 0.5}}}}}}}};
        };
        Json root = node(0);
        Json children = Json::array();
        for (int c = 1; c < 10; ++c) children.push_back(node(c));
        root["children"] = std::move(children);
        objects.push_back(std::move(root));
    }
    return Json{{"objects", std::move(objects)}};
}

void BM_LoadScene2000(benchmark::State& state) {
    ComponentRegistry::Instance().Add<BenchPart>("BenchPart");
    Log::SetLevel(LogLevel::Warning);
    // The process id in the name keeps benchmark runs going on at the same time from overwriting
    // each other's scene.
    auto file = std::filesystem::temp_directory_path() / ("rl_bench_scene_" + std::to_string(getpid()) + ".json");
    SceneFile::WriteFile(MakeScene(), file);
    for (auto _ : state) {
        // Building the empty world is left out of the measured time; reading the file is inside
        // it.
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        auto r = SceneFile::LoadScene(*world, file);
        // 200 roots times 10 objects gives 2000, so this changes with the loops in MakeScene.
        if (!r.ok() || world->ObjectCount() != 2000) state.SkipWithError("the scene did not load");
        benchmark::DoNotOptimize(r.roots.data());
        state.PauseTiming();  // tearing the world down is not part of loading
        world.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
