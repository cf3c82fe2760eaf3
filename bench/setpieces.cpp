// The scripted set pieces' share of a frame: the busiest moment a track offers (both airliners, two
// helicopters and a train in the air or on the move at once, the spawners watching the player's
// hub), run at 60 frames a second. Reports microseconds of logic per frame, spawns included.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/setpieces/events/SHOOTA350.h"
#include "game/setpieces/events/SHOOTHELICOPTER.h"
#include "game/vehicle/controlHub.h"

namespace {

void BM_SetPiecesFrame(benchmark::State& state) {
    rl::Log::SetLevel(rl::LogLevel::Warning);
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    const char* names[] = {"AirlinerTakeOff", "AirlinerLanding", "HelicopterAirport", "HelicopterHarbour", "Train"};
    for (const char* n : names)
        if (!rl::Resources::LoadTemplate(std::string("SetPieces/") + n)) {
            state.SkipWithError("set-piece templates missing (run setpiecebuilder assets)");
            return;
        }
    const int frames = 600;
    double logic = 0;
    int64_t counted = 0;
    for (auto _ : state) {
        rl::World w;
        w.MakeCurrent();
        rl::SceneObject* player = w.CreateObject("Player");
        player->SetTag("Player");
        auto* hub = player->AddComponent<Pelotan::controlHub>();
        auto* planes = w.CreateObject("Runway")->AddComponent<Pelotan::SHOOTA350>();
        planes->shootA350up = rl::Resources::LoadTemplate("SetPieces/AirlinerTakeOff");
        planes->shootA350down = rl::Resources::LoadTemplate("SetPieces/AirlinerLanding");
        auto* helis = w.CreateObject("Helipad")->AddComponent<Pelotan::SHOOTHELICOPTER>();
        helis->shootHelicopter1 = rl::Resources::LoadTemplate("SetPieces/HelicopterAirport");
        helis->shootHelicopter2 = rl::Resources::LoadTemplate("SetPieces/HelicopterHarbour");
        helis->shootHelicopter3 = rl::Resources::LoadTemplate("SetPieces/Train");
        hub->xuatA350up = hub->xuatA350down = hub->xuatHelicopter1 = hub->xuatHelicopter2 = hub->xuatHelicopter3 = true;
        rl::FramePassTimes passes;
        w.passTimes = &passes;
        w.Frame(0);
        for (int k = 0; k < frames; ++k) w.Frame(1.0 / 60.0);
        w.passTimes = nullptr;
        // Still flying after 10 s: the take-off airliner, both helicopters, the train (the landing one has gone).
        if (w.ObjectCount() < 100) state.SkipWithError("the set pieces were not spawned");
        logic += passes.logicSeconds;
        counted += frames + 1;
    }
    state.counters["logic_us_per_frame"] = counted ? logic * 1e6 / double(counted) : 0;
}
BENCHMARK(BM_SetPiecesFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
