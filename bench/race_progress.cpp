// Route sampling, the progress trackers' frame and the ranking's frame sort.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/World.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"

using namespace Pelotan;

namespace {

// A round route of n nodes, radius 400.
WaypointCircuit* Route(rl::World& w, int n) {
    // The lifecycle stays held until the node list is full, so the circuit is not started on a
    // partial route.
    w.HoldLifecycle();
    rl::SceneObject* route = w.CreateObject("Route");
    auto* circuit = route->AddComponent<WaypointCircuit>();
    for (int k = 0; k < n; ++k) {
        rl::SceneObject* node = w.CreateObject(std::to_string(k), &route->transform);
        // Equal steps round the circle, from angle 0 up to one step short of a full turn, so the
        // last node does not repeat the first. With n = 4, node 1 has a quarter turn and lands at
        // (400, 0, 0).
        float a = float(k) * 6.2831853f / float(n);
        node->transform.SetPosition({400 * std::sin(a), 0, 400 * std::cos(a)});
        circuit->waypointList.items.emplace_back(node);
    }
    w.ReleaseLifecycle();
    w.Adopt(*route);
    return circuit;
}

void BM_GetRoutePoint(benchmark::State& state) {
    rl::World w;
    WaypointCircuit* c = Route(w, int(state.range(0)));
    c->GetRoutePosition(0);  // fills Length
    const float length = c->Length;
    float d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c->GetRoutePoint(d));
        // The step differs from the node spacing, so samples fall at changing places between
        // nodes. With 50 nodes, about 50 m apart, several samples share a stretch; with 1000,
        // about 2.5 m apart, each step passes two or three nodes.
        d += 7.31f;
        if (d > length) d -= length;
    }
}
BENCHMARK(BM_GetRoutePoint)->Arg(50)->Arg(300)->Arg(1000);

// One frame of a race: n racers each tracking the route, the ranking refilling and sorting.
void BM_RaceFrame(benchmark::State& state) {
    rl::World w;
    WaypointCircuit* c = Route(w, 300);
    rl::SceneObject* controller = w.CreateObject("RaceManager");
    auto* race = controller->AddComponent<RaceManager>();
    race->pathContainer = &c->Object();
    auto* ranks = controller->AddComponent<RankManager>();
    const int n = int(state.range(0));
    for (int k = 0; k < n; ++k) {
        rl::SceneObject* o = w.CreateObject("Racer" + std::to_string(k));
        // Racers start 3 m apart along the route, so each has its own distance to be ranked by;
        // the last of 100 starts at 297 m.
        o->transform.SetPosition(c->GetRoutePosition(float(k) * 3));
        o->AddComponent<Statistics>();
        o->AddComponent<ProgressTracker>();
    }
    ranks->RefreshRacerCount();
    // One untimed frame keeps first-frame work out of the figure.
    w.Frame(0.02);
    for (auto _ : state) w.Frame(0.02);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_RaceFrame)->Arg(4)->Arg(20)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
