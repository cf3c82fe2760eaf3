#include <gtest/gtest.h>

#include <functional>

#include "game/vehicle/AntiStoppieWheelie.h"
#include "tests/game/vehicle/BikeRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrefsSandbox.h"

namespace Pelotan {
namespace {

// The store keeps its in-memory values after closing: drop the aids so later bikes in this
// process ride without them. Declare after the PrefsSandbox (destroyed first, store still open).
struct AidsForgotten {
    ~AidsForgotten() {
        rl::Prefs::Instance().DeleteKey("AntiBocDau");
        rl::Prefs::Instance().DeleteKey("AntiBocDuoi");
    }
};

// What the store holds decides the player's aids; only the exact text "True" turns one on.
TEST(AntiStoppieWheelie, StoredSettingsReachThePlayersHub) {
    struct Case {
        const char* what;
        std::function<void(rl::Prefs&)> store;
        bool wheelieAid, stoppieAid;
        const char* logged;  // the one warning expected, or nullptr
    };
    const Case cases[] = {
        {"nothing stored", [](rl::Prefs&) {}, false, false, nullptr},
        {"wheelie aid on", [](rl::Prefs& p) { p.SetString("AntiBocDau", "True"), p.SetString("AntiBocDuoi", "False"); }, true, false, nullptr},
        {"stoppie aid on", [](rl::Prefs& p) { p.SetString("AntiBocDau", "False"), p.SetString("AntiBocDuoi", "True"); }, false, true, nullptr},
        {"both, and case matters", [](rl::Prefs& p) { p.SetString("AntiBocDau", "true"), p.SetString("AntiBocDuoi", "True"); }, false, true, nullptr},
        {"empty strings", [](rl::Prefs& p) { p.SetString("AntiBocDau", ""), p.SetString("AntiBocDuoi", ""); }, false, false, nullptr},
        {"wheelie stored as a number", [](rl::Prefs& p) { p.SetInt("AntiBocDau", 1), p.SetString("AntiBocDuoi", "True"); }, false, true,
         "Preferences: \"AntiBocDau\" holds"},
        {"stoppie stored as a float", [](rl::Prefs& p) { p.SetString("AntiBocDau", "True"), p.SetFloat("AntiBocDuoi", 1.0f); }, true, false,
         "Preferences: \"AntiBocDuoi\" holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rl::test::PrefsSandbox store;
        AidsForgotten forget;
        c.store(store.prefs());
        rl::test::LogCapture log;
        test::BikeRig rig("Falcon600");
        EXPECT_EQ(rig.hub->antiBocDau, c.wheelieAid);
        EXPECT_EQ(rig.hub->antiBocDuoi, c.stoppieAid);
        size_t warnings = 0;
        for (const auto& l : log.Lines()) warnings += l.level >= rl::LogLevel::Warning;
        EXPECT_EQ(warnings, c.logged ? 1u : 0u);
        if (c.logged) EXPECT_TRUE(log.Contains(c.logged));
    }
}

// The stored aids change what the physics does: the wheelie holds at 40 degrees up and the
// stoppie at 45 degrees down only when the store says "True".
TEST(AntiStoppieWheelie, StoredAidsClampTheBikesPitch) {
    const float dt = 0.02f;
    for (const char* stored : {"True", "False"}) {
        SCOPED_TRACE(stored);
        const bool on = std::string(stored) == "True";
        rl::test::PrefsSandbox store;
        AidsForgotten forget;
        store.prefs().SetString("AntiBocDau", stored);
        store.prefs().SetString("AntiBocDuoi", stored);
        {
            test::BikeRig rig("Falcon600");
            rig.RunSeconds(1);
            rig.SetAngles(320.5f, 0);
            rig.hub->bocdau = true;
            float pitch = -1;
            rig.probe->onStep = [&] { pitch = rig.Angles().x; };
            rig.Step();
            EXPECT_NEAR(pitch, on ? 320.0f : 320.5f - 40 * dt, 0.05f);
        }
        {
            test::BikeRig rig("Falcon600");
            rig.RunSeconds(1);
            rig.SetForwardSpeed(60);
            rig.SetAngles(44.8f, 0);
            rig.hub->bocduoi = true;
            float pitch = -1, speed = 0;
            rig.probe->onStep = [&] {
                pitch = rig.Angles().x;
                speed = rig.controller->bikeSpeed;
            };
            rig.Step();
            ASSERT_GT(speed, 40.0f);
            const float free = 44.8f + speed * dt - speed / 5 * dt;  // past 45 without the aid
            ASSERT_GT(free, 45.2f);
            EXPECT_NEAR(pitch, on ? 45.0f : free, 0.05f);
        }
    }
}

TEST(AntiStoppieWheelie, WithoutItsHubItSaysSoAndChangesNothing) {
    rl::test::LogCapture log;
    test::BikeRig rig("Falcon600");
    auto* o = rig.world->CreateObject("LooseAids");
    o->AddComponent<controlHub>();
    o->AddComponent<AntiStoppieWheelie>();
    EXPECT_TRUE(log.ContainsExactly("AntiStoppieWheelie on \"LooseAids\": no myVehicle hub set; the riding aids are not applied"));
}

// Opponents keep the values their template carries: the store does not reach them.
TEST(AntiStoppieWheelie, OpponentsKeepTheirTemplatesAids) {
    rl::test::PrefsSandbox store;
    AidsForgotten forget;
    store.prefs().SetString("AntiBocDau", "True");
    store.prefs().SetString("AntiBocDuoi", "True");
    rl::SceneObject* proto = rl::Resources::LoadTemplate("OpponentVehicles/Falcon600");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->GetComponent<AntiStoppieWheelie>(), nullptr);
    test::BikeRig rig("Falcon600");
    auto* opponent = rig.world->Instantiate(*proto, {5, 0.05f, 0}, rl::Quaternion::Identity());
    EXPECT_FALSE(opponent->GetComponent<controlHub>()->antiBocDau);
    EXPECT_FALSE(opponent->GetComponent<controlHub>()->antiBocDuoi);
    EXPECT_TRUE(rig.hub->antiBocDau);
}

}  // namespace
}  // namespace Pelotan
