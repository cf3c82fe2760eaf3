// The HUD's per-racer and per-player components of one frame with eight racers: seven name tags,
// eight minimap markers, the route arrow, the screen speedometer with its needle, and the bike's
// dashboard with needle, texts and shift light. The frame of the bare world (hubs and racers, no
// components) is measured too, so the components' share is the difference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/hud/KphMphMeter.h"
#include "game/hud/MphKph.h"
#include "game/hud/RacerName.h"
#include "game/hud/RacerPointer.h"
#include "game/hud/RacingDisplayControl.h"
#include "game/hud/Rpmmeter.h"
#include "game/hud/WaypointArrow.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/vehicle/controlHub.h"

namespace {

using namespace Pelotan;

// Builds one synthetic race by hand and times whole world frames of it, with the HUD components
// added when the flag is true and left out when it is false. Both cases share the same manager,
// camera, path nodes and racers, so nothing else differs between the two benchmarks. Each timed
// pass writes new figures into the hubs and racer transforms first and then runs the frame that
// reads them. The world lives in an inner scope because it must be gone before the preferences
// store is closed and its directory removed.
void Frames(benchmark::State& state, bool components) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    // The process id in the name keeps two runs at the same time from sharing, and deleting, each
    // other's store.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rl-bench-hudc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rl::Prefs::Instance().Open(dir.string());
    {
        rl::World world;
        rl::SceneObject* controller = world.CreateObject("RaceManager");
        auto* race = controller->AddComponent<RaceManager>();
        race->SetEnabled(false);
        // The racing phase is written straight into the manager instead of being reached through a
        // start sequence, so the first frame already counts as racing.
        race->_raceState = RaceState::Racing;
        race->raceStarted = true;
        rl::SceneObject* view = world.CreateObject("View");
        view->SetTag(rl::Camera::kMainViewTag);
        view->AddComponent<rl::Camera>();
        view->transform.SetPosition({0, 1.5f, -5});
        std::vector<rl::SceneObject*> nodes;
        // The route is a straight line of 60 nodes, 10 units apart, from x = 0 to x = 590 at z =
        // 100.
        for (int i = 0; i < 60; ++i) {
            nodes.push_back(world.CreateObject("Node"));
            nodes.back()->transform.SetPosition({float(i) * 10, 0, 100});
        }
        std::vector<controlHub*> hubs;
        std::vector<rl::SceneObject*> racers;
        for (int i = 0; i < 8; ++i) {
            rl::SceneObject* o = world.CreateObject("Racer" + std::to_string(i));
            if (i == 0) o->SetTag("Player");
            // Three columns with a growing z keep the racers apart: racer 5 stands at x = 4, z =
            // 20.
            o->transform.SetPosition({float(i % 3) * 2, 0, float(i) * 4});
            hubs.push_back(o->AddComponent<controlHub>());
            hubs.back()->MaxEngineRPM = 14000;
            auto* s = o->AddComponent<Statistics>();
            s->SetEnabled(false);
            s->racerDetails.racerName = "Racer " + std::to_string(i);
            // Ranks run against the index, so the player (racer 0) is eighth and racer 7 is first.
            s->rank = 8 - i;
            // Every racer holds its own list of the same 60 nodes, which therefore have to outlive
            // all the racers' use of them.
            for (rl::SceneObject* n : nodes) s->path.emplace_back(n);
            racers.push_back(o);
        }
        if (components) {
            for (int i = 0; i < 8; ++i) {
                auto* pointer = world.CreateObject("Pointer")->AddComponent<RacerPointer>();
                pointer->target.Reset(racers[size_t(i)]);
                // The player gets a minimap marker but no name tag, which gives eight markers and
                // seven tags.
                if (i == 0) continue;
                rl::SceneObject* t = world.CreateObject("Tag");
                auto* tag = t->AddComponent<RacerName>();
                tag->displayMode = DisplayMode::AlwaysDisplay;
                tag->racerPosition.Reset(world.CreateObject("P", &t->transform)->AddComponent<rl::TextMesh>());
                tag->racerName.Reset(world.CreateObject("N", &t->transform)->AddComponent<rl::TextMesh>());
                tag->racerDistance.Reset(world.CreateObject("D", &t->transform)->AddComponent<rl::TextMesh>());
                tag->target.Reset(racers[size_t(i)]);
                // Called last, once the display mode, the three texts and the target are in place.
                tag->Initialize();
            }
            // This object carries no component; the arrow component itself sits on the player. The
            // object is created first, so it already exists when the component is added.
            world.CreateObject("WaypointArrow");
            racers[0]->AddComponent<WaypointArrow>();
            rl::SceneObject* screen = world.CreateObject("Speedometer");
            auto* meter = screen->AddComponent<MphKph>();
            meter->currentSpeed.Reset(world.CreateObject("S", &screen->transform)->AddComponent<rl::Text>());
            meter->currentGear.Reset(world.CreateObject("G", &screen->transform)->AddComponent<rl::Text>());
            meter->rpmBar.Reset(world.CreateObject("B", &screen->transform)->AddComponent<rl::Image>());
            auto* needle = screen->AddComponent<KphMphMeter>();
            needle->needle.Reset(world.CreateObject("Needle", &screen->transform));
            // The dashboard hangs under the player's transform and so moves with the bike every
            // frame, while the screen speedometer above has no parent.
            rl::SceneObject* dash = world.CreateObject("Dash", &racers[0]->transform);
            auto* display = dash->AddComponent<RacingDisplayControl>();
            display->gearDisp.Reset(world.CreateObject("G", &dash->transform)->AddComponent<rl::TextMesh>());
            display->speedDisp.Reset(world.CreateObject("S", &dash->transform)->AddComponent<rl::TextMesh>());
            display->rpmDisp.Reset(world.CreateObject("R", &dash->transform)->AddComponent<rl::TextMesh>());
            display->ledred1 = std::make_shared<rl::Material>("Led");
            auto* rpm = dash->AddComponent<Rpmmeter>();
            rpm->needle.Reset(world.CreateObject("Needle", &dash->transform));
        }
        // A first frame with a zero time step runs outside the loop, which keeps the work of the
        // first frame out of the timings.
        world.Frame(0);
        float t = 0;
        for (auto _ : state) {
            // Figures change every frame, as in a race: texts are rewritten, needles turn.
            t += 0.02f;
            // The index shifts each racer's phase, so the figures differ between racers. Speed
            // swings between 50 and 150 and engine speed between 6000 and 12000, below the maximum
            // of 14000 set above. In the first pass t is 0.02, so racer 0 gets a speed of about
            // 101 and about 9180 rpm.
            for (size_t i = 0; i < hubs.size(); ++i) {
                hubs[i]->currentSpeed = 100 + 50 * std::sin(t + float(i));
                hubs[i]->EngineRPM = 9000 + 3000 * std::sin(t * 3 + float(i));
                // Positions are worked out from t and not added up, so the spacing of the grid is
                // kept. Each pass moves all racers 0.02 * 30 = 0.6 units along z.
                racers[i]->transform.SetPosition({float(i % 3) * 2, 0, float(i) * 4 + t * 30});
            }
            world.Frame(0.02);
        }
    }
    rl::Prefs::Instance().Close();
    std::filesystem::remove_all(dir);
}

void BM_HudComponents8Racers(benchmark::State& s) { Frames(s, true); }
void BM_BareFrame8Racers(benchmark::State& s) { Frames(s, false); }
BENCHMARK(BM_HudComponents8Racers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrame8Racers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
