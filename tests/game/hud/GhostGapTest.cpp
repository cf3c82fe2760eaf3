#include <gtest/gtest.h>

#include <cmath>

#include "game/hud/GhostGapUI.h"
#include "game/replay/GhostVehicle.h"
#include "game/replay/StateTrack.h"
#include "tests/game/hud/HudFixture.h"
#include "tests/game/race/RouteFixture.h"

namespace Pelotan::test {
namespace {

TEST(GhostGapText, SignAndTwoDecimals) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{1.234f, "Ghost +1.23 s"}, Case{-0.4f, "Ghost -0.40 s"}, Case{-0.004f, "Ghost +0.00 s"},
                          Case{0, "Ghost +0.00 s"}, Case{-12.345f, "Ghost -12.35 s"}})
        EXPECT_EQ(GhostGapUI::GapText(c.seconds), c.text) << c.seconds;
}

// A time trial on a round route (radius 60 m); the ghost's lap starts at the first node and speeds
// up from 10 m/s by 1 m/s every second, so it reaches distance x after -10 + sqrt(100 + 2x) seconds.
class GhostGapHud : public ::testing::Test {
protected:
    HudFixture f{RaceType::TimeTrial, 1};
    WaypointCircuit* route = nullptr;
    GhostVehicle* recorder = nullptr;
    GhostGapUI* gapUi = nullptr;
    rl::Text* text = nullptr;
    float at = 0;  // where the player is, metres along the route

    static float GhostSeconds(float x) { return -10 + std::sqrt(100 + 2 * x); }

    void SetUp() override {
        std::vector<rl::Vector3> nodes;
        for (int k = 0; k < 24; ++k) {
            const float a = float(k) / 24 * 6.2831853f;
            nodes.push_back({60 * std::sin(a), 0, 60 * std::cos(a) - 60});
        }
        route = MakeCircuit(f.world, nodes);
        Statistics& player = f.player();
        auto* tracker = player.Object().AddComponent<ProgressTracker>();
        tracker->SetEnabled(false);
        tracker->circuit.Reset(route);
        recorder = player.Object().AddComponent<GhostVehicle>();
        recorder->useStoredGhost = false;
        player.lap = 1;
        rl::SceneObject* widget = f.world.FindByName("GhostGap");
        ASSERT_TRUE(widget) << "the race panel has no ghost gap text";
        gapUi = widget->GetComponent<GhostGapUI>();
        text = widget->GetComponent<rl::Text>();
        ASSERT_TRUE(gapUi && text);
        f.Frame();
    }
    void GiveGhostLap() {
        auto lap = std::make_shared<StateTrack>(0.02f);
        for (int i = 0; i < 15 * 50; ++i) {
            const float t = float(i) * 0.02f;
            const float d = 10 * t + 0.5f * t * t;
            const RoutePoint p = route->GetRoutePoint(d);
            lap->Append(VehicleState(p.position, rl::Quaternion::LookRotation(p.direction), p.direction * (10 + t), {}, 0.8f, 0, 0, 0,
                                     false, false));
        }
        lap->Finish();
        recorder->vehicleStateCache = lap;
    }
    // Rides the player along the route to `to` metres (sideways by `offset`), frame by frame.
    void RideTo(float to, float lapSeconds, float offset = 0) {
        for (; at < to; at = std::min(to, at + 4)) {
            const RoutePoint p = route->GetRoutePoint(at);
            f.player().GetTransform().SetPosition(p.position + rl::Vector3::Cross(rl::Vector3::Up(), p.direction) * offset);
            f.Frame();
        }
        const RoutePoint p = route->GetRoutePoint(to);
        f.player().GetTransform().SetPosition(p.position + rl::Vector3::Cross(rl::Vector3::Up(), p.direction) * offset);
        f.player().lapTimeCounter = lapSeconds;
        f.Frame();
    }
};

TEST_F(GhostGapHud, ShowsTheGapAtTheSameRouteDistanceBehindAndAhead) {
    RideTo(30, 3);
    EXPECT_EQ(text->text, "") << "no ghost lap yet";
    EXPECT_FALSE(gapUi->HasGap());

    GiveGhostLap();
    struct Step {
        float distance, lapSeconds, offset;
    };
    // Behind, then 3 m wide of the line, then ahead.
    for (const Step& s : {Step{100, 8.0f, 0}, Step{150, 10.5f, 3}, Step{200, 12.0f, 0}}) {
        RideTo(s.distance, s.lapSeconds, s.offset);
        ASSERT_TRUE(gapUi->HasGap());
        const float expected = s.lapSeconds - GhostSeconds(s.distance);
        EXPECT_NEAR(gapUi->CurrentGap(), expected, 0.02f) << s.distance;
        EXPECT_EQ(text->text, GhostGapUI::GapText(gapUi->CurrentGap()));
        EXPECT_EQ(text->color, expected > 0 ? gapUi->behindColor : gapUi->aheadColor) << s.distance;
    }
    EXPECT_EQ(text->text.substr(0, 7), "Ghost -");

    // The next lap counts from the line again.
    f.player().lap = 2;
    at = 0;
    RideTo(20, 2.5f);
    EXPECT_NEAR(gapUi->CurrentGap(), 2.5f - GhostSeconds(20), 0.02f);
    // Out of the race (results), the text goes.
    f.race->_raceState = RaceState::Complete;
    f.Frame();
    EXPECT_EQ(text->text, "");
}

}  // namespace
}  // namespace Pelotan::test
