#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioReverbZone.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/setpieces/environment/DayNight.h"
#include "game/setpieces/environment/MaterialDayNgiht.h"
#include "game/setpieces/environment/NightTunel.h"
#include "game/setpieces/environment/WaterCrash.h"
#include "tests/game/input/InputRig.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

namespace Pelotan {
namespace {

// Notes when the first collider entered its trigger volume and when it left.
struct EnterClock : rl::Component {
    RL_COMPONENT(EnterClock)
public:
    double at = -1, left = -1;
    void OnTriggerEnter(rl::Collider&) override {
        if (at < 0) at = GetTime().Now();
    }
    void OnTriggerExit(rl::Collider&) override {
        if (left < 0) left = GetTime().Now();
    }
};

// A scene dressed for the time of day: sun and moon under DayNight, a building with day and night
// materials, a bike whose headlight NightTunel switches.
struct TimeOfDayScene {
    rl::World world;
    rl::SceneObject* sun = nullptr;
    rl::SceneObject* moon = nullptr;
    rl::MeshRenderer* building = nullptr;
    rl::SceneObject* headlight = nullptr;
    std::shared_ptr<rl::Material> day = std::make_shared<rl::Material>("Facade");
    std::shared_ptr<rl::Material> night = std::make_shared<rl::Material>("Facade Lit Windows", rl::ShaderKind::Unlit);

    TimeOfDayScene() {
        // Built as a scene file is loaded: the fields are set before the components are enabled.
        world.HoldLifecycle();
        rl::SceneObject* env = world.CreateObject("Environment");
        sun = world.CreateObject("Sun", &env->transform);
        sun->AddComponent<rl::Light>()->type = rl::LightType::Directional;
        moon = world.CreateObject("Moon", &env->transform);
        moon->AddComponent<rl::Light>()->type = rl::LightType::Directional;
        auto* dn = env->AddComponent<DayNight>();
        dn->directionLight = sun;
        dn->moonLight = moon;
        rl::SceneObject* b = world.CreateObject("Building");
        building = b->AddComponent<rl::MeshRenderer>();
        auto* swap = b->AddComponent<MaterialDayNgiht>();
        swap->matDay = day;
        swap->matNight = night;
        rl::SceneObject* bike = world.CreateObject("Bike");
        headlight = world.CreateObject("Headlight", &bike->transform);
        headlight->AddComponent<rl::Light>()->type = rl::LightType::Spot;
        bike->AddComponent<NightTunel>()->headlight = headlight;
        world.ReleaseLifecycle();
        for (rl::SceneObject* root : world.Roots()) world.Adopt(*root);
        world.Frame(0);
    }
};

TEST(TimeOfDay, StoredKeyChoosesSkySunAmbientMaterialsAndHeadlightAndBadValuesAreDayWithOneLine) {
    const struct {
        std::optional<std::string> stored;  // none: the key is missing
        bool night;
        size_t warnings;
    } table[] = {{"Day", false, 0}, {"Night", true, 0}, {std::nullopt, false, 1}, {"Dusk", false, 1}, {"night", false, 1}};
    for (const auto& row : table) {
        const std::string what = row.stored ? *row.stored : "(missing)";
        rl::test::PrefsSandbox store;
        if (row.stored) store.prefs().SetString("DayNight", *row.stored);
        rl::test::LogCapture log;
        TimeOfDayScene s;
        const rl::RenderSettings& r = rl::RenderSettings::Of(s.world);
        EXPECT_EQ(s.sun->ActiveSelf(), !row.night) << what;
        EXPECT_EQ(s.moon->ActiveSelf(), row.night) << what;
        ASSERT_TRUE(r.skybox) << what;
        EXPECT_EQ(r.skybox->GetFloat("_Stars") > 0, row.night) << what;
        EXPECT_EQ(r.ambientLight, row.night ? rl::Color(0.5f, 0.5f, 0.5f, 1) : rl::Color::White()) << what;
        EXPECT_EQ(s.building->SharedMaterial(), row.night ? s.night : s.day) << what;
        EXPECT_EQ(s.headlight->ActiveSelf(), row.night) << what;
        // Three components read the key; a bad value is told once.
        EXPECT_EQ(log.CountContaining("\"DayNight\""), row.warnings) << what;
    }
}

// The fixture track's player on its scripted ride, carrying NightTunel and WaterCrash, a headlight,
// the tunnel echo and the listener; a "Tunel" volume over the route after node 1, a short
// "WaterCrash" volume after node 4.
struct ZoneRide {
    rl::test::PrefsSandbox store;
    rl::test::FixtureTrack t;
    std::optional<test::InputRig> rig;
    rl::SceneObject* tunnel = nullptr;
    rl::SceneObject* water = nullptr;

    static rl::SceneObject* Volume(rl::World& w, const char* tag, rl::Vector3 at, float yaw, rl::Vector3 size) {
        rl::SceneObject* o = w.CreateObject(tag);
        o->SetTag(tag);
        o->transform.SetPosition(at);
        o->transform.SetRotation(rl::Quaternion::Euler(0, yaw, 0));
        auto* box = o->AddComponent<rl::BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return o;
    }
    static float YawBetween(rl::SceneObject* a, rl::SceneObject* b) {
        rl::Vector3 d = b->transform.Position() - a->transform.Position();
        return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
    }

    ZoneRide() {
        store.prefs().SetString("DayNight", "Day");
        t.race->loadRacePreferences = false;
        t.race->totalRacers = 1;
        t.race->countdownDelay = 0;
        t.race->countdownFrom = 0;
        rl::SceneObject* p = t.playerTemplate;
        p->AddComponent<PlayerControl>()->inputType = InputTypes::Desktop;
        rl::SceneObject* head = t.templates.CreateObject("Headlight", &p->transform);
        head->AddComponent<rl::Light>()->type = rl::LightType::Spot;
        rl::SceneObject* echo = t.templates.CreateObject("TunnelEcho", &p->transform);
        auto* zone = echo->AddComponent<rl::AudioReverbZone>();
        zone->preset = rl::ReverbPreset::StoneCorridor;
        zone->SetEnabled(false);
        t.templates.CreateObject("Ears", &p->transform)->AddComponent<rl::AudioListener>();
        auto* nt = p->AddComponent<NightTunel>();
        nt->headlight = head;
        nt->audio = echo;
        p->AddComponent<WaterCrash>();
        auto* manager = t.world.CreateObject("InputManager")->AddComponent<InputManager>();
        manager->inputDevice = InputDevice::Keyboard;
        manager->autoDetectInputDevice = false;
        rig.emplace(t.world);
        // Across the road between two nodes: the tunnel 12 m long, the water 1 m.
        auto between = [&](int a, float length, const char* tag) {
            rl::Vector3 mid = (t.nodes[a]->transform.Position() + t.nodes[a + 1]->transform.Position()) * 0.5f;
            return Volume(t.world, tag, mid, YawBetween(t.nodes[a], t.nodes[a + 1]), {12, 6, length});
        };
        tunnel = between(1, 12, "Tunel");
        water = between(4, 1, "WaterCrash");
    }
};

TEST(TunnelAndWater, DaylightTunnelEchoesAndLightsTheHeadlightAndWaterPutsTheBikeBackOnTheRoute) {
    for (double frame : {1.0 / 60, 1.0 / 25}) {
        ZoneRide r;
        r.t.StartAndSpawn();
        ASSERT_TRUE(r.t.RunUntil([&] { return r.t.race->raceStarted; }, 5, frame));
        rl::SceneObject* player = r.t.Player();
        rl::test::FixtureTrack::SetSpeed(player, 20);
        rl::SceneObject* head = player->transform.Find("Headlight") ? &player->transform.Find("Headlight")->Object() : nullptr;
        ASSERT_NE(head, nullptr);
        rl::AudioSystem& audio = rl::AudioSystem::Of(r.t.world);
        EXPECT_FALSE(head->ActiveSelf()) << "by day the headlight starts off";
        EXPECT_EQ(audio.ActiveReverb(), rl::ReverbPreset::Off);

        auto* tunnelClock = r.tunnel->AddComponent<EnterClock>();
        ASSERT_TRUE(r.t.RunUntil([&] { return tunnelClock->at >= 0; }, 10, frame));
        EXPECT_TRUE(head->ActiveSelf()) << "in the tunnel by day";
        EXPECT_EQ(audio.ActiveReverb(), rl::ReverbPreset::StoneCorridor);
        EXPECT_FLOAT_EQ(audio.ReverbMix(), 1.0f);
        ASSERT_TRUE(r.t.RunUntil([&] { return tunnelClock->left >= 0; }, 5, frame));
        EXPECT_FALSE(head->ActiveSelf()) << "out of the tunnel";
        EXPECT_EQ(audio.ActiveReverb(), rl::ReverbPreset::Off);

        // The bike crosses the metre of water in a twentieth of a second and rides on; half a second
        // after touching it, it is put back at its last passed route node.
        auto* stats = player->GetComponent<Statistics>();
        auto* clock = r.water->AddComponent<EnterClock>();
        ASSERT_TRUE(r.t.RunUntil([&] { return clock->at >= 0; }, 10, frame));
        const double touched = clock->at;
        rl::Vector3 last = player->transform.Position();
        double jumped = -1;
        rl::Vector3 landed;
        rl::SceneObject* node = nullptr;
        r.t.RunUntil([&] {
            rl::Vector3 now = player->transform.Position();
            if (rl::Vector3::Distance(now, last) > 5) {
                jumped = r.t.world.time.gameTime;
                landed = now;
                node = stats->lastPassedNode.Get();
                return true;
            }
            last = now;
            return false;
        }, 2, frame);
        ASSERT_GE(jumped, 0) << "no respawn at " << frame;
        // Not before half a second; after it, within the frame that raises the flag and the frame
        // that acts on it (the touch itself is timed by the physics step inside a frame).
        EXPECT_GE(jumped - touched, 0.5 - 1e-6) << frame;
        EXPECT_LE(jumped - touched, 0.5 + 2 * frame + 0.02 + 1e-6) << frame;
        ASSERT_NE(node, nullptr);
        EXPECT_LT(rl::Vector3::Distance(landed, node->transform.Position() + rl::Vector3{0, 0.1f, 0}), 1e-3f) << frame;
        EXPECT_FALSE(player->GetComponent<controlHub>()->respawn) << "the flag is down again";
    }
}

}  // namespace
}  // namespace Pelotan
