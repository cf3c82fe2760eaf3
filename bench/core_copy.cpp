// Copying a 50-object template (a root with nested children, two components each, references
// between them) into a live world, then destroying the copy at the end of the frame.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

class Part : public rl::Component {
    RL_COMPONENT(Part)
public:
    float mass = 1;
    rl::Vector3 offset;
    std::string label = "part";
    rl::Ref<rl::SceneObject> link;
    static void Describe(rl::FieldTable<Part>& f) {
        f.Add("mass", &Part::mass).Add("offset", &Part::offset).Add("label", &Part::label).Add("link", &Part::link);
    }
};
class Tuning : public rl::Component {
    RL_COMPONENT(Tuning)
public:
    std::vector<float> gears{3.2f, 2.1f, 1.5f, 1.1f, 0.9f};
    rl::Ref<Part> partner;
    static void Describe(rl::FieldTable<Tuning>& f) { f.Add("gears", &Tuning::gears).Add("partner", &Tuning::partner); }
};

// 1 root + 7 groups of 7 = 50 objects, each linking to the root and its parent's part.
rl::SceneObject* BuildTemplate(rl::World& templates) {
    rl::SceneObject* root = templates.CreateObject("Bike");
    Part* rootPart = root->AddComponent<Part>();
    root->AddComponent<Tuning>()->partner = rootPart;
    for (int g = 0; g < 7; ++g) {
        rl::SceneObject* group = templates.CreateObject("Group", &root->transform);
        Part* gp = group->AddComponent<Part>();
        gp->link = root;
        group->AddComponent<Tuning>()->partner = rootPart;
        for (int i = 0; i < 6; ++i) {
            rl::SceneObject* leaf = templates.CreateObject("Leaf", &group->transform);
            leaf->AddComponent<Part>()->link = group;
            leaf->AddComponent<Tuning>()->partner = gp;
        }
    }
    return root;
}

void CopyTemplate(benchmark::State& state) {
    rl::World templates(true);
    rl::SceneObject* templateRoot = BuildTemplate(templates);
    rl::World world;
    world.Frame(0);
    for (auto _ : state) {
        rl::SceneObject* copy = world.Instantiate(*templateRoot);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.DestroyImmediate(copy);
        world.Frame(0.02);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CopyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
