/*
 * Follows a brake value from the hub to what the lamp shows. Each test writes thang on a
 * controlHub, steps the world so the lamp component can react, and checks the result. For ridden
 * bikes that result is light intensity, glow and lens colour, which Look reads from the bike's
 * child objects. The last test builds objects by hand to check what happens when lamp parts are
 * missing.
 */
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/BrakeLight2.h"
#include "game/vehicle/Brakelight.h"
#include "tests/game/vehicle/BikeRig.h"
#include "tests/support/LogCapture.h"

namespace Pelotan {
namespace {

struct LampView {
    float lightIntensity;
    bool glowShown;
    float lensRed;  // red of what the lens slot draws with (unlit: its colour is its emission)
};

LampView Look(test::BikeRig& rig) {
    auto* glow = rig.bike->transform.Find("Body/BrakeGlow");
    auto* light = rig.bike->GetComponentInChildren<rl::Light>(true);
    auto* lens = rig.bike->transform.Find("Body/TailLight");
    LampView v{};
    // A missing light reads as -1, which no test here expects, so it fails the check instead of
    // passing for a dim lamp.
    v.lightIntensity = light ? light->intensity : -1;
    v.glowShown = glow && glow->Object().ActiveSelf();
    v.lensRed = lens ? lens->Object().GetComponent<rl::MeshRenderer>()->sharedMaterials[0]->GetColor().r : -1;
    return v;
}

// Every sport and naked bike swaps its lens; the brake value must exceed 0.1 to count.
TEST(Brakelight, BrakingLightsTheLampAndReleasingDimsIt) {
    for (const char* name : {"Falcon600", "Kestrel250", "Condor1000"}) {
        SCOPED_TRACE(name);
        test::BikeRig rig(name);
        ASSERT_NE(rig.bike->GetComponent<Brakelight>(), nullptr);
        rig.Step();
        // Taken before braking, because the lit lens is judged against this bike's own unlit red,
        // not against a fixed colour.
        const LampView off = Look(rig);
        EXPECT_FLOAT_EQ(off.lightIntensity, 0.5f);
        EXPECT_FALSE(off.glowShown);

        struct Case { float thang; bool lit; };
        // 0.1 must stay dark and 0.11 must light, which pins the strict threshold. The order goes
        // lit, dark, lit, lit, dark, so both changes and a held brake are covered on one bike.
        for (Case c : {Case{1.0f, true}, Case{0.1f, false}, Case{0.11f, true}, Case{kPedalScale, true}, Case{0.0f, false}}) {
            SCOPED_TRACE(c.thang);
            rig.hub->thang = c.thang;
            rig.Step();
            const LampView v = Look(rig);
            EXPECT_FLOAT_EQ(v.lightIntensity, c.lit ? 1.0f : 0.5f);
            EXPECT_EQ(v.glowShown, c.lit);
            if (c.lit) EXPECT_GT(v.lensRed, off.lensRed + 0.4f);
            else EXPECT_FLOAT_EQ(v.lensRed, off.lensRed);
        }
    }
}

TEST(Brakelight, SupermotoLampFollowsTheBrakeWithoutALensSwap) {
    test::BikeRig rig("Harrier450SM");
    ASSERT_NE(rig.bike->GetComponent<BrakeLight2>(), nullptr);
    rig.hub->thang = 1;
    rig.Step();
    EXPECT_FLOAT_EQ(Look(rig).lightIntensity, 0.8f);
    EXPECT_TRUE(Look(rig).glowShown);
    rig.hub->thang = 0;
    rig.Step();
    EXPECT_FLOAT_EQ(Look(rig).lightIntensity, 0.2f);
    EXPECT_FALSE(Look(rig).glowShown);
}

// A template without its lamp parts rides on, dark, with one line naming what is missing.
TEST(Brakelight, MissingLampPartsAreNamedOnceAndTheBikeRidesDark) {
    test::BikeRig rig("Falcon600");
    rl::test::LogCapture log;
    auto* bare = rig.world->CreateObject("BareBike");
    bare->AddComponent<controlHub>()->thang = 1;
    bare->AddComponent<Brakelight>();
    auto* lensless = rig.world->CreateObject("LenslessBike");
    lensless->SetActive(false);  // wired up before it is enabled, as a template is
    lensless->AddComponent<controlHub>()->thang = 1;
    auto* lamp = lensless->AddComponent<Brakelight>();
    auto* r = lensless->AddComponent<rl::MeshRenderer>();
    lamp->brakesRenderer = r;
    lamp->brakesMaterialIndex = 3;  // beyond the renderer's slots: skipped
    lensless->SetActive(true);
    // The brake is held for several steps, so a message repeated on each update would push the
    // counts below past one.
    rig.Steps(3);
    const std::string dark = "; that part of the lamp stays dark";
    EXPECT_EQ(log.Count("Brakelight on \"BareBike\": no brakelight, brakePlane, brakesRenderer" + dark), 1u);
    EXPECT_EQ(log.Count("Brakelight on \"LenslessBike\": no brakelight, brakePlane, brakesOnMaterial/brakesOffMaterial" + dark), 1u);
    // The total of two also rules out messages from the complete bike in the same world.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(r->sharedMaterials.empty());
}

}  // namespace
}  // namespace Pelotan
