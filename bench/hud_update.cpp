// The race HUD's per-frame work: racing texts, the live standings of eight racers, the results table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/hud/RaceUI.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"

namespace {

using namespace Pelotan;

// Puts the race HUD template into a world with eight racers whose statistics are filled in by
// hand, then times whole world frames in the race phase the caller passes. The race and rank
// managers are disabled, so their state, ranks and counts are set here directly. Two frames and
// one refresh of the standings run before the loop and stay out of the timings.
void HudFrame(benchmark::State& state, RaceState raceState) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rl-bench-hud-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rl::Prefs::Instance().Open(dir.string());
    rl::World world;
    rl::SceneObject* templ = rl::Resources::LoadTemplate("HUD/RaceHUD");
    if (!templ) {
        state.SkipWithError("no HUD template (set RL_ASSETS)");
        return;
    }
    RaceUI* hud = world.Instantiate(*templ)->GetComponent<RaceUI>();
    rl::SceneObject* controller = world.CreateObject("RaceManager");
    auto* race = controller->AddComponent<RaceManager>();
    race->SetEnabled(false);
    race->_raceState = raceState;
    auto* ranks = controller->AddComponent<RankManager>();
    ranks->SetEnabled(false);
    for (int i = 0; i < 8; ++i) {
        rl::SceneObject* o = world.CreateObject("Racer" + std::to_string(i));
        if (i == 0) o->SetTag("Player");
        auto* s = o->AddComponent<Statistics>();
        s->SetEnabled(false);
        s->racerDetails.racerName = "Racer " + std::to_string(i);
        // Rank and table slot agree: racer 0 has rank 1 and sits in slot 0, racer 7 has rank 8 and
        // sits in slot 7.
        s->rank = i + 1;
        s->currentLapTime = s->totalRaceTime = "01:02:03";
        ranks->racerRanks[size_t(i)].racer = o;
    }
    // Both counts must match the number of slots filled by the loop above.
    ranks->totalRacers = ranks->currentRacers = 8;
    world.Frame(0.02);
    world.Frame(0.02);
    // The standings are filled once by hand, so they hold the racers before the first timed frame.
    hud->RefreshInRaceStandings();
    for (auto _ : state) world.Frame(0.02);
    rl::Prefs::Instance().Close();
    std::filesystem::remove_all(dir);
}

void BM_HudFrameRacing(benchmark::State& s) { HudFrame(s, RaceState::Racing); }
void BM_HudFrameResults(benchmark::State& s) { HudFrame(s, RaceState::Complete); }
BENCHMARK(BM_HudFrameRacing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrameResults)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
