/*
 * Gives the HUD tests a world holding a loaded scene, a live copy of the HUD and a set of racers,
 * in a race already in the Racing state. The constructor does the wiring without letting game time
 * pass, so a test first writes its figures through the pointers and then calls Frame or Run for
 * the HUD to pick them up.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/hud/RaceUI.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "tests/support/PrefsSandbox.h"

namespace Pelotan::test {

// The shipped HUD template in a scene with a race controller and racers whose figures the test
// writes by hand: the race controller, ranking and statistics are there for the HUD to read, but
// disabled, so nothing else moves the figures.
class HudFixture {
public:
    explicit HudFixture(RaceType type, int racerCount = 3, const std::string& scene = "HudTrack") {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        rl::SceneManager& scenes = rl::SceneManager::Of(world);
        // The callback captures this, so the fixture has to stay where it was constructed for as
        // long as scenes are loaded.
        scenes.RegisterBuiltScene(scene, [this](rl::World&) { ++sceneLoads; });
        scenes.LoadScene(scene);
        world.Frame(0);

        rl::SceneObject* templ = rl::Resources::LoadTemplate("HUD/RaceHUD");
        // A constructor cannot use ASSERT_NE, which returns from its function, so a missing
        // template is recorded as a failure and hud stays null.
        EXPECT_NE(templ, nullptr) << "the HUD template is missing";
        if (templ) hud = world.Instantiate(*templ)->GetComponent<RaceUI>();

        rl::SceneObject* controller = world.CreateObject("RaceManager");
        race = controller->AddComponent<RaceManager>();
        race->SetEnabled(false);
        race->_raceType = type;
        race->_raceState = RaceState::Racing;
        ranks = controller->AddComponent<RankManager>();
        ranks->SetEnabled(false);
        for (int i = 0; i < racerCount; ++i) AddRacer(i == 0 ? "You" : "Rider " + std::to_string(i), i == 0);
        ranks->totalRacers = ranks->currentRacers = racerCount;
    }

    // Needs ranks to be set already. The totals in ranks are written by the constructor alone, so
    // a test that adds a racer later has to raise them itself.
    Statistics* AddRacer(const std::string& name, bool isPlayer) {
        rl::SceneObject* o = world.CreateObject(name);
        if (isPlayer) o->SetTag("Player");
        auto* s = o->AddComponent<Statistics>();
        s->SetEnabled(false);
        s->racerDetails.racerName = name;
        s->racerDetails.vehicleName = "Bike " + name;
        // Both lines use the size before the push: the first racer gets rank 1 and slot 0, the
        // second rank 2 and slot 1.
        s->rank = int(racers.size()) + 1;
        ranks->racerRanks[racers.size()].racer = o;
        racers.push_back(s);
        return s;
    }
    Statistics& player() { return *racers.front(); }

    // Frames of 0.02 s.
    void Run(double seconds) { world.RunFor(seconds, 0.02); }
    void Frame() { world.Frame(0.02); }

    rl::Text& Widget(const rl::Ref<rl::Text>& ref) {
        EXPECT_TRUE(ref) << "the template lacks a widget";
        return *ref;
    }
    const std::string& TextOf(const rl::Ref<rl::Text>& ref) { return Widget(ref).text; }
    static bool Shown(const rl::Ref<rl::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

    // Declared before world, so the sandbox is in place before the world exists and is removed
    // only after the world is destroyed.
    rl::test::PrefsSandbox prefs;
    int sceneLoads = 0;  // switches to the track scene, the first one included
    rl::World world;
    RaceUI* hud = nullptr;
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    std::vector<Statistics*> racers;
};

}  // namespace Pelotan::test
