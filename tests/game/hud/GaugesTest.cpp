#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/platform/FramePacer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/hud/GaugeReadout.h"
#include "game/hud/KphMphMeter.h"
#include "game/hud/MphKph.h"
#include "game/hud/RacingDisplayControl.h"
#include "game/hud/Rpmmeter.h"
#include "game/hud/SpeedBar.h"
#include "game/hud/SpeedGearMeter.h"
#include "game/vehicle/controlHub.h"
#include "tests/support/PrefsSandbox.h"

namespace Pelotan::test {
namespace {

// A player's bike reduced to its hub, whose figures the test writes, and the gauges reading it.
struct GaugeBench {
    explicit GaugeBench(const std::string& unit) {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        if (!unit.empty()) prefs.prefs().SetString("TypeSpeed", unit);
        rl::SceneObject* bike = world.CreateObject("Bike");
        bike->SetTag("Player");
        hub = bike->AddComponent<controlHub>();
        hub->MinEngineRPM = 4000;
        hub->MaxEngineRPM = 14000;
    }
    rl::Text* UiText(const std::string& name) { return world.CreateObject(name)->AddComponent<rl::Text>(); }
    rl::TextMesh* Mesh(rl::SceneObject& parent, const std::string& name) {
        return world.CreateObject(name, &parent.transform)->AddComponent<rl::TextMesh>();
    }
    void Show(float speed, int gear, float rpm) {
        hub->currentSpeed = speed;
        hub->currentGear = gear;
        hub->EngineRPM = rpm;
        world.Frame(0.02f);
    }

    rl::test::PrefsSandbox prefs;
    rl::World world;
    controlHub* hub = nullptr;
};

// The screen speedometer and the 3D dial in both units: the speed in the chosen unit with three
// digits, the unit labels, and the gear as the screen shows it (plain number) and the dial (letter).
TEST(Gauges, SpeedAndGearInTheChosenUnit) {
    struct Case {
        const char* unit;
        float speed;
        int gear;
        const char* speedText, *screenLabel, *dialLabel, *screenGear, *dialGear;
    };
    const Case cases[] = {
        {"Kph", 100, 3, "100", "km/h", "km/h", "3", "3"},
        {"Mph", 100, 3, "062", "Mph", "mph", "3", "3"},   // 62.14 rounded
        {"Kph", 7.4f, 0, "007", "km/h", "km/h", "0", "N"},
        {"Mph", 0, -1, "000", "Mph", "mph", "-1", "R"},
        {"", 250.6f, 6, "251", "km/h", "km/h", "6", "6"},  // nothing stored: km/h
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.speedText);
        GaugeBench b(c.unit);
        rl::SceneObject* screen = b.world.CreateObject("Speedometer");
        screen->SetActive(false);  // wired first, then enabled, as a scene file loads it
        auto* meter = screen->AddComponent<MphKph>();
        meter->currentSpeed.Reset(b.UiText("Speed"));
        meter->mphKph.Reset(b.UiText("Unit"));
        meter->currentGear.Reset(b.UiText("Gear"));

        rl::SceneObject* dial = b.world.CreateObject("Dial");
        dial->SetActive(false);
        auto* renderer = dial->AddComponent<rl::MeshRenderer>();
        auto kph = std::make_shared<rl::Material>("Kph face"), mph = std::make_shared<rl::Material>("Mph face");
        auto* gauge = dial->AddComponent<SpeedGearMeter>();
        gauge->matKph = kph;
        gauge->matMph = mph;
        gauge->speedDisp.Reset(b.Mesh(*dial, "Speed"));
        gauge->gearDisp.Reset(b.Mesh(*dial, "Gear"));
        gauge->typeSpe.Reset(b.Mesh(*dial, "Unit"));
        screen->SetActive(true);
        dial->SetActive(true);

        b.Show(c.speed, c.gear, 5000);
        EXPECT_EQ(meter->currentSpeed->text, c.speedText);
        EXPECT_EQ(meter->mphKph->text, c.screenLabel);
        EXPECT_EQ(meter->currentGear->text, c.screenGear);
        EXPECT_EQ(gauge->speedDisp->text, c.speedText);
        EXPECT_EQ(gauge->typeSpe->text, c.dialLabel);
        EXPECT_EQ(gauge->gearDisp->text, c.dialGear);
        EXPECT_EQ(renderer->SharedMaterial(), std::string(c.unit) == "Mph" ? mph : kph);
    }
}

// Texts that are only shown are written while somebody may watch (a drawing renderer, or none
// set), and left alone in a run nobody watches.
TEST(Gauges, TextsAreLeftAloneWhereNobodyWatches) {
    using Detail = rl::NullRenderer::Detail;
    const struct { const char* what; bool renderer; Detail detail; const char* speed; } cases[] = {
        {"no renderer", false, Detail::Full, "120"},
        {"every camera culled", true, Detail::Full, "120"},
        {"nobody watches", true, Detail::Listeners, "---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GaugeBench b("Kph");
        if (c.renderer) b.world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>(c.detail));
        EXPECT_EQ(GaugeReadout::Unwatched(b.world), c.detail == Detail::Listeners && c.renderer);
        auto* meter = b.world.CreateObject("Speedometer")->AddComponent<MphKph>();
        meter->currentSpeed.Reset(b.UiText("Speed"));
        meter->currentSpeed->text = "---";
        b.Show(120, 4, 9000);
        EXPECT_EQ(meter->currentSpeed->text, c.speed);
    }
}

// The screen's engine-speed bar is engine speed over 12000, not clamped (the image clamps what it draws).
TEST(Gauges, ScreenRpmBarIsEngineSpeedOverTwelveThousand) {
    GaugeBench b("Kph");
    auto* meter = b.world.CreateObject("Speedometer")->AddComponent<MphKph>();
    auto* bar = b.world.CreateObject("Bar")->AddComponent<rl::Image>();
    meter->rpmBar.Reset(bar);
    b.Show(50, 2, 6000);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
    b.Show(50, 2, 13200);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.1f);
}

// The screen speedometer caps the application at 150 frames a second: a frame that took 2 ms waits
// out the rest of its 6.667 ms, a late one and an unpaced application wait nothing.
TEST(Gauges, SpeedometerCapsTheFrameRateAt150) {
    rl::FramePacer::SetTargetFrameRate(0);
    EXPECT_EQ(rl::FramePacer::WaitMicros(1000, 3000), 0);
    GaugeBench b("Kph");
    b.world.CreateObject("Speedometer")->AddComponent<MphKph>();
    EXPECT_EQ(rl::FramePacer::TargetFrameRate(), 150);
    EXPECT_EQ(rl::FramePacer::WaitMicros(1000, 3000), 1000000 / 150 - 2000);
    EXPECT_EQ(rl::FramePacer::WaitMicros(1000, 9000), 0);
    rl::FramePacer::SetTargetFrameRate(0);
}

// The dashboard: gear letter, speed always in km/h whatever the unit, engine speed with four digits,
// the clamped bar through the shared material, the shift light red only above 11500 rpm.
TEST(Gauges, DashboardShowsKmhGearRpmAndShiftLight) {
    GaugeBench b("Mph");
    rl::SceneObject* dash = b.world.CreateObject("Dash", &b.hub->GetTransform());
    auto* display = dash->AddComponent<RacingDisplayControl>();
    display->gearDisp.Reset(b.Mesh(*dash, "Gear"));
    display->speedDisp.Reset(b.Mesh(*dash, "Speed"));
    display->rpmDisp.Reset(b.Mesh(*dash, "Rpm"));
    rl::SceneObject* barObject = b.world.CreateObject("RpmBar", &dash->transform);
    auto barMaterial = std::make_shared<rl::Material>("Bar");
    barObject->AddComponent<rl::MeshRenderer>()->SetSharedMaterial(barMaterial);
    display->rpmBar.Reset(barObject);
    // As a template file loads it: the light's renderer holds its own copy of the named material.
    display->ledred1 = std::make_shared<rl::Material>("Shift Light");
    auto lensMaterial = std::make_shared<rl::Material>("Shift Light");
    b.world.CreateObject("Lens", &dash->transform)->AddComponent<rl::MeshRenderer>()->SetSharedMaterial(lensMaterial);

    struct Case {
        float speed;
        int gear;
        float rpm;
        const char* gearText, *speedText, *rpmText;
        float bar;
        bool red;
    };
    const Case cases[] = {
        {100, 3, 11500, "3", "100", "11500", 11500.0f / 12000, false},
        {100, 3, 11501, "3", "100", "11501", 11501.0f / 12000, true},
        {12.5f, 0, 900, "N", "013", "0900", 4000.0f / 12000, false},   // below the bike's minimum: the minimum
        {5, -1, 15000, "R", "005", "15000", 14000.0f / 12000, true},  // above its maximum: the maximum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpmText);
        b.Show(c.speed, c.gear, c.rpm);
        EXPECT_EQ(display->gearDisp->text, c.gearText);
        EXPECT_EQ(display->speedDisp->text, c.speedText);
        EXPECT_EQ(display->rpmDisp->text, c.rpmText);
        EXPECT_FLOAT_EQ(barMaterial->GetFloat("_Progress"), c.bar);
        const rl::Color light = lensMaterial->GetColor("_Color");
        EXPECT_EQ(light.g == 0 && light.b == 0 && light.r == 1, c.red);
    }
}

// Needles turn clockwise (negative about z) from zero to full scale; a negative reading leaves them.
TEST(Gauges, NeedlesFromMinimumToMaximumAndHeldOnNegativeReadings) {
    GaugeBench b("Kph");
    auto* rpm = b.world.CreateObject("RpmDial")->AddComponent<Rpmmeter>();
    rpm->needle.Reset(b.world.CreateObject("RpmNeedle"));
    rpm->ratio = 2;  // degrees per 100 rpm: 240 at 12000
    auto* speed = b.world.CreateObject("SpeedDial")->AddComponent<KphMphMeter>();
    speed->needle.Reset(b.world.CreateObject("SpeedNeedle"));
    speed->ratio = 0.8f;
    auto* bar = b.world.CreateObject("SpeedBar")->AddComponent<SpeedBar>();
    auto barMaterial = std::make_shared<rl::Material>("Speed bar");
    rl::SceneObject* barObject = b.world.CreateObject("Bar");
    barObject->AddComponent<rl::MeshRenderer>()->SetSharedMaterial(barMaterial);
    bar->speedBar.Reset(barObject);

    auto z = [](const rl::Ref<rl::SceneObject>& n) { return n->transform.LocalEulerAngles().z; };
    b.Show(0, 1, 0);
    EXPECT_NEAR(z(rpm->needle), 0, 1e-3);
    EXPECT_NEAR(z(speed->needle), 0, 1e-3);
    b.Show(300, 6, 12000);
    EXPECT_NEAR(z(rpm->needle), 360 - 240, 1e-2);
    EXPECT_NEAR(z(speed->needle), 360 - 240, 1e-2);
    EXPECT_FLOAT_EQ(barMaterial->GetFloat("_Progress"), 1);  // full from 180 km/h on
    b.Show(-3, -1, -500);
    EXPECT_NEAR(z(rpm->needle), 120, 1e-2);
    EXPECT_NEAR(z(speed->needle), 120, 1e-2);
    EXPECT_FLOAT_EQ(barMaterial->GetFloat("_Progress"), 0);
}

}  // namespace
}  // namespace Pelotan::test
