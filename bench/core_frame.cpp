// One frame over 1,000 objects carrying 3 components each, all hooks empty: the cost of the
// schedule itself. Reported per component per frame.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

class EmptyA : public rl::Component {
    RL_COMPONENT(EmptyA)
public:
    void OnUpdate() override {}
    void OnLateUpdate() override {}
    void OnPhysicsStep() override {}
};
class EmptyB : public EmptyA {
    RL_COMPONENT(EmptyB)
};
class EmptyC : public EmptyA {
    RL_COMPONENT(EmptyC)
};

void FrameOverObjects(benchmark::State& state) {
    const int objects = int(state.range(0));
    rl::World world;
    for (int i = 0; i < objects; ++i) {
        rl::SceneObject* o = world.CreateObject("Object");
        o->AddComponent<EmptyA>();
        o->AddComponent<EmptyB>();
        o->AddComponent<EmptyC>();
    }
    world.Frame(0);
    // 1/50 s frames: one physics step, one per-frame and one late call per component.
    for (auto _ : state) world.Frame(0.02);
    const double components = double(objects) * 3;
    // Seconds of frame per component (shown with an SI prefix: "n" is nanoseconds).
    state.counters["per_component"] =
        benchmark::Counter(components, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOverObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
