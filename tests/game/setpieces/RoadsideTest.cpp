/*
 * Runs small worlds frame by frame to check roadside and scene-wide behaviour: road blocks, a
 * warning light bar, a turning lighthouse, an object kept across scene loads and a quit button.
 * The road and light tests write to the player's controlHub, run a frame and read back what the
 * components did to objects, lights and materials. Timed behaviour is repeated at a fast and a
 * slow frame rate, so a result that depended on frame length would fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/setpieces/environment/DontDestroy.h"
#include "game/setpieces/environment/LedDanger.h"
#include "game/setpieces/environment/LightHouse.h"
#include "game/setpieces/environment/OpenClosedRoad.h"
#include "game/setpieces/environment/QuitGame.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {
namespace {

// The world owns the bike and its hub, so hub is valid only as long as this struct lives. The
// "Player" tag is what sets this hub apart from an opponent's.
struct RoadsideScene {
    rl::World world;
    controlHub* hub = nullptr;
    RoadsideScene() {
        rl::SceneObject* player = world.CreateObject("Bike");
        player->SetTag("Player");
        hub = player->AddComponent<controlHub>();
    }
};

TEST(RoadBlocks, ClosedShowsAllFourOpenHidesThemBothInOneFrameLeavesThemHiddenAndOtherHubsAreIgnored) {
    RoadsideScene s;
    auto* sw = s.world.CreateObject("RoadBlock")->AddComponent<OpenClosedRoad>();
    rl::SceneObject* blocks[4];
    for (int i = 0; i < 4; ++i) {
        blocks[i] = s.world.CreateObject("Block" + std::to_string(i + 1));
        // Blocks start hidden, so a count of 4 later can only come from the switch.
        blocks[i]->SetActive(false);
    }
    sw->blockObject1 = blocks[0], sw->blockObject2 = blocks[1], sw->blockObject3 = blocks[2], sw->blockObject4 = blocks[3];
    auto shown = [&] {
        int n = 0;
        for (auto* b : blocks) n += b->ActiveSelf() ? 1 : 0;
        return n;
    };
    controlHub* other = s.world.CreateObject("Opponent")->AddComponent<controlHub>();
    other->closedRoad = true;
    s.world.Frame(1.0 / 60);
    EXPECT_EQ(shown(), 0) << "an opponent's flag is not the player's";
    EXPECT_TRUE(other->closedRoad);

    s.hub->closedRoad = true;
    s.world.Frame(1.0 / 60);
    EXPECT_EQ(shown(), 4);
    EXPECT_FALSE(s.hub->closedRoad);
    s.hub->openRoad = true;
    s.world.Frame(1.0 / 60);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(s.hub->openRoad);
    // With both requests pending, open wins. Both flags must be lowered as well, or the leftover
    // one would act on the next frame.
    s.hub->closedRoad = s.hub->openRoad = true;
    s.world.Frame(1.0 / 60);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(s.hub->closedRoad || s.hub->openRoad);
}

TEST(LightBar, WarningLampRedOnlyAbove12000AndTheBarAlternatesEveryFifthOfASecondAtAnyFrameRate) {
    for (double frame : {1.0 / 60, 1.0 / 20}) {
        RoadsideScene s;
        rl::SceneObject* bar = s.world.CreateObject("LightBar");
        auto* leds = bar->AddComponent<LedDanger>();
        leds->ledred1 = std::make_shared<rl::Material>("Warning Lamp", rl::ShaderKind::Unlit);
        leds->RedLight = s.world.CreateObject("Red")->AddComponent<rl::Light>();
        leds->BlueLight = s.world.CreateObject("Blue")->AddComponent<rl::Light>();
        s.world.Frame(0);
        // The limit is strict: 12000 still gives white and 12000.5 gives red. The final 3000 comes
        // after 14000 to show that the lamp also goes back.
        const struct {
            float rpm;
            rl::Color lamp;
        } rpms[] = {{11999, rl::Color::White()}, {12000, rl::Color::White()}, {12000.5f, rl::Color::Red()}, {14000, rl::Color::Red()}, {3000, rl::Color::White()}};
        for (const auto& r : rpms) {
            s.hub->EngineRPM = r.rpm;
            s.world.Frame(frame);
            EXPECT_EQ(leds->ledred1->GetColor(), r.lamp) << r.rpm << " rpm at " << frame;
        }
        // From a fresh phase: red for 0.2 s, then blue for 0.2 s, then red again.
        leds->OnFirstFrame();
        const double start = s.world.time.gameTime;
        // About 1.2 s, which is three full cycles of 0.4 s.
        for (int k = 0; k < int(1.2 / frame); ++k) {
            s.world.Frame(frame);
            const double t = s.world.time.gameTime - start;
            // At 20 frames a second every fourth sample (0.2, 0.4 and so on) falls on a switch,
            // where rounding decides which side it lands on.
            if (std::fabs(t / 0.2 - std::round(t / 0.2)) < 1e-6) continue;  // on a switch: either is right
            // Even fifths are red, odd ones blue: t = 0.25 gives int(1.25) = 1, so blue.
            const bool red = int(t / 0.2) % 2 == 0;
            EXPECT_EQ(leds->RedLight->intensity, red ? 1.5f : 0.0f) << "t " << t << " at " << frame;
            EXPECT_EQ(leds->BlueLight->intensity, red ? 0.0f : 1.5f) << "t " << t << " at " << frame;
            EXPECT_EQ(leds->Number, red ? 1 : 2);
        }
    }
}

TEST(Lighthouse, TurnsAtItsSpeedWhateverTheFrameRate) {
    for (double frame : {1.0 / 60, 1.0 / 15}) {
        rl::World world;
        auto* head = world.CreateObject("Head")->AddComponent<LightHouse>();
        head->speed = 30;
        world.Frame(0);
        world.RunFor(2, frame);
        // 30 degrees a second for 2 s is 60. One frame is 0.5 or 2 degrees here, so the 0.2
        // tolerance catches a single frame too many or too few.
        EXPECT_NEAR(head->GetTransform().EulerAngles().y, 60, 0.2) << frame;
    }
}

TEST(KeptObject, LoadingScenesWithTheKeptObjectAgainLeavesExactlyOne) {
    rl::World world;
    rl::SceneManager& scenes = rl::SceneManager::Of(world);
    // Both scenes create the kept object, so each load brings a duplicate that has to go.
    for (const char* name : {"Menu", "Track"})
        scenes.RegisterBuiltScene(name, [](rl::World& w) { w.CreateObject("Music")->AddComponent<DontDestroy>(); });
    auto count = [&] { return world.FindObjectsOfType<DontDestroy>().size(); };
    scenes.LoadScene("Menu");
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    ASSERT_EQ(count(), 1u);
    DontDestroy* first = world.FindObjectOfType<DontDestroy>();
    for (const char* name : {"Track", "Menu", "Track"}) {
        scenes.LoadScene(name);
        // Two frames pass before counting, so that the load and the removal of the duplicate can
        // take effect.
        world.Frame(1.0 / 60);
        world.Frame(1.0 / 60);
        EXPECT_EQ(count(), 1u) << name;
        // Compares the pointer, because a count of one would also hold if the newcomer had
        // replaced the first copy.
        EXPECT_EQ(world.FindObjectOfType<DontDestroy>(), first) << "the first copy survives";
    }
}

TEST(QuitButton, ClickingItAsksTheGameToQuit) {
    rl::World world;
    rl::SceneObject* o = world.CreateObject("Quit");
    auto* button = o->AddComponent<rl::Button>();
    o->AddComponent<QuitGame>();
    // Lets QuitGame run its first frame before the click; the check after it shows that starting
    // up alone doesn't ask to quit.
    world.Frame(0);
    EXPECT_FALSE(rl::SceneManager::Of(world).QuitRequested());
    button->onClick.Invoke();
    EXPECT_TRUE(rl::SceneManager::Of(world).QuitRequested());
}

}  // namespace
}  // namespace Pelotan
