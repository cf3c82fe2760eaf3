/*
 * Takes a bike through a tagged trigger zone and checks that the set piece behind the tag is
 * released once for each passage. The zone's tag travels through the XUAT relay on the bike, which
 * raises a bool on the bike's controlHub; a spawner then sees that bool, creates a copy of its
 * template and lowers the bool again. The tests observe both ends of this chain, the hub's flags
 * and the number of "(Clone)" objects in the world. Later tests check the tag table without any
 * physics, and check that a spawner serves the player's hub and no other.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/LayerNames.h"
#include "game/setpieces/events/SHOOTA350.h"
#include "game/setpieces/events/SHOOTHELICOPTER.h"
#include "game/setpieces/events/XUAT.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {
namespace {

// Adds 0 or 1 for each object. Objects already marked for destroy are skipped, so a copy on its
// way out doesn't count as a release.
size_t CountNamed(rl::World& w, const std::string& name) {
    size_t n = 0;
    for (rl::SceneObject* o : w.AllObjects()) n += o->Name() == name && !o->IsMarkedForDestroy();
    return n;
}

// A bike with two solid colliders and the relay's own small trigger, a zone across its way and a
// helicopter spawner holding a template in slot 3; on the layers the game puts them on.
class ReleaseRelayTest : public ::testing::Test {
protected:
    rl::World world;
    // Templates live in a world of their own, which no test steps, so a template is never found by
    // the counts taken in the other world.
    rl::World templates{true};
    // Initialised from world, so it has to stay declared after it.
    rl::PhysicsWorld& physics = rl::PhysicsWorld::For(world);
    rl::Rigidbody* body = nullptr;
    controlHub* hub = nullptr;

    void SetUp() override {
        world.MakeCurrent();
        const rl::LayerNames& layers = rl::LayerNames::Instance();
        // Stops the set-up if the layer is unknown, before a negative index could be given to the
        // relay below.
        ASSERT_GE(layers.NameToLayer("IgnoreCollision"), 0);
        rl::SceneObject* zone = world.CreateObject("Zone");
        zone->SetTag("HELICOPTER-3");
        zone->SetLayer(layers.NameToLayer("Ignore Raycast"));
        auto* box = zone->AddComponent<rl::BoxCollider>();
        // The zone is 1 unit thick along x, the direction of travel, and 4 wide in z, so both bike
        // parts at z -0.6 and 0.6 pass through it.
        box->size = {1, 4, 4};
        box->isTrigger = true;

        rl::SceneObject* bike = world.CreateObject("Bike");
        bike->SetTag("Player");
        bike->transform.SetPosition({-4, 0, 0});
        body = bike->AddComponent<rl::Rigidbody>();
        // Nothing in the scene holds the bike up, so with gravity it would fall instead of
        // crossing the zone.
        body->useGravity = false;
        hub = bike->AddComponent<controlHub>();
        for (float z : {-0.6f, 0.6f}) {
            rl::SceneObject* part = world.CreateObject("Part", &bike->transform);
            part->transform.SetLocalPosition({0, 0, z});
            part->AddComponent<rl::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        }
        rl::SceneObject* relay = world.CreateObject("Relay", &bike->transform);
        relay->SetLayer(layers.NameToLayer("IgnoreCollision"));
        auto* sphere = relay->AddComponent<rl::SphereCollider>();
        sphere->radius = 0.25f;
        sphere->isTrigger = true;
        relay->AddComponent<XUAT>();

        rl::SceneObject* heli = templates.CreateObject("Heli3");
        rl::SceneObject* spawner = world.CreateObject("Spawner");
        spawner->transform.SetPosition({0, 20, 50});
        spawner->AddComponent<SHOOTHELICOPTER>()->shootHelicopter3 = heli;
        // Gives the new components their first frames, with the bike still at rest, before a test
        // body touches them.
        Steps(1);
    }
    // The very first call adds a zero-length frame, then each step lasts 0.02 s, so 50 steps are
    // one second of travel.
    void Steps(int n) {
        if (world.time.frameCount == 0) world.Frame(0);
        for (int i = 0; i < n; ++i) world.Frame(0.02);
    }
    // Covers all thirteen release flags, not just helicopter 3. The scene has only a helicopter
    // spawner, so a road or airliner flag raised by mistake would stay up and show here.
    bool AnyFlag() const {
        return hub->xuatA350up || hub->xuatA350down || hub->xuatHelicopter1 || hub->xuatHelicopter2 || hub->xuatHelicopter3 ||
               hub->xuatHelicopter4 || hub->xuatHelicopter5 || hub->xuatHelicopter6 || hub->xuatHelicopter7 ||
               hub->xuatHelicopter8 || hub->closedRoad || hub->openRoad || hub->admob;
    }
};

TEST_F(ReleaseRelayTest, EachZoneExitReleasesOneCopyAtTheSpawnerAndLeavesNoFlagRaised) {
    // Into the zone and stopped there: entering releases nothing.
    body->SetVelocity({4, 0, 0});
    // 50 steps of 0.02 s at speed 4 cover 4 units, from x = -4 to the middle of the zone.
    Steps(50);
    body->SetVelocity({0, 0, 0});
    Steps(20);
    ASSERT_NEAR(body->Position().x, 0.0f, 0.5f);
    EXPECT_EQ(CountNamed(world, "Heli3(Clone)"), 0u);
    EXPECT_FALSE(AnyFlag());

    // Out the far side: one copy, at the spawner, and the flag lowered.
    body->SetVelocity({4, 0, 0});
    // Two seconds at speed 4 bring the bike to about x = 8, with every collider clear of the zone.
    Steps(100);
    EXPECT_EQ(CountNamed(world, "Heli3(Clone)"), 1u) << "two solid colliders on the bike, still one release";
    EXPECT_FALSE(AnyFlag());
    rl::SceneObject* copy = world.FindByName("Heli3(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->transform.Position().z, 50.0f, 1e-4f);
    EXPECT_NEAR(copy->transform.Position().y, 20.0f, 1e-4f);

    // Back through: a second release; the first copy stays.
    body->SetVelocity({-4, 0, 0});
    // Three seconds back cover 12 units, from about x = 8 to x = -4, so the whole zone is crossed
    // again.
    Steps(150);
    EXPECT_EQ(CountNamed(world, "Heli3(Clone)"), 2u);
    EXPECT_FALSE(AnyFlag());
}

// A flag is a bool and keeps no count, so requests made before the spawner's next frame merge into
// one release. The further frames would show a second copy if the flag were not lowered.
TEST_F(ReleaseRelayTest, AFlagRaisedTwiceBeforeTheSpawnerRunsReleasesOnce) {
    hub->xuatHelicopter3 = true;
    hub->xuatHelicopter3 = true;
    Steps(3);
    EXPECT_EQ(CountNamed(world, "Heli3(Clone)"), 1u);
    EXPECT_FALSE(hub->xuatHelicopter3);
}

TEST(ReleaseRelay, EachZoneTagRaisesItsOwnFlagAndOtherTagsNone) {
    struct Case {
        const char* tag;
        // A pointer to member names the field without naming a hub, so the same table row works on
        // each newly made hub.
        bool controlHub::*flag;
    };
    const Case cases[] = {
        {"A350up", &controlHub::xuatA350up},           {"A350down", &controlHub::xuatA350down},
        {"HELICOPTER-1", &controlHub::xuatHelicopter1}, {"HELICOPTER-5", &controlHub::xuatHelicopter5},
        {"HELICOPTER-8", &controlHub::xuatHelicopter8}, {"CLOSEDROAD", &controlHub::closedRoad},
        {"OPENROAD", &controlHub::openRoad},           {"ADMOB", &controlHub::admob},
    };
    bool controlHub::*all[] = {&controlHub::xuatA350up,      &controlHub::xuatA350down,    &controlHub::xuatHelicopter1,
                               &controlHub::xuatHelicopter2, &controlHub::xuatHelicopter3, &controlHub::xuatHelicopter4,
                               &controlHub::xuatHelicopter5, &controlHub::xuatHelicopter6, &controlHub::xuatHelicopter7,
                               &controlHub::xuatHelicopter8, &controlHub::closedRoad,      &controlHub::openRoad,
                               &controlHub::admob};
    rl::World w;
    for (const Case& c : cases) {
        // A new hub for each case, since Raise only sets flags here and nothing lowers them
        // between cases.
        controlHub* hub = w.CreateObject(c.tag)->AddComponent<controlHub>();
        EXPECT_TRUE(XUAT::Raise(*hub, c.tag)) << c.tag;
        // Compares every flag with the expected one, so a tag that raised a second flag as well
        // would fail too.
        for (auto f : all) EXPECT_EQ(hub->*f, f == c.flag) << c.tag;
    }
    controlHub* hub = w.CreateObject("none")->AddComponent<controlHub>();
    // Near misses: 0 and 9 lie just outside the range 1 to 8, "HELICOPTER-10" begins like
    // "HELICOPTER-1" and would pass a prefix match, and the lower-case tags show that case
    // matters.
    for (const char* other : {"HELICOPTER-0", "HELICOPTER-9", "HELICOPTER-10", "helicopter-1", "a350up", "Tunel", "Untagged", ""}) {
        EXPECT_FALSE(XUAT::Raise(*hub, other)) << other;
        for (auto f : all) EXPECT_FALSE(hub->*f) << other;
    }
}

TEST(ReleaseSpawner, FlagsOnAHubOtherThanThePlayersAreNeverConsumed) {
    rl::World w;
    w.MakeCurrent();
    rl::World templates(true);
    rl::SceneObject* up = templates.CreateObject("Up");
    rl::SceneObject* down = templates.CreateObject("Down");
    controlHub* other = w.CreateObject("Opponent")->AddComponent<controlHub>();
    other->xuatA350up = other->xuatA350down = true;
    auto* spawner = w.CreateObject("Spawner")->AddComponent<SHOOTA350>();
    spawner->shootA350up = up;
    spawner->shootA350down = down;
    w.Frame(0);
    w.RunFor(0.2);
    EXPECT_TRUE(other->xuatA350up && other->xuatA350down);
    // Both counts are unsigned, so a sum of 0 means that neither airliner was released.
    EXPECT_EQ(CountNamed(w, "Up(Clone)") + CountNamed(w, "Down(Clone)"), 0u);

    // The player's hub: both airliners once, in one frame.
    rl::SceneObject* player = w.CreateObject("Player");
    // The player appears only after the spawner has been running, so the spawner must be able to
    // find a hub that didn't exist on its first frame.
    player->SetTag("Player");
    controlHub* mine = player->AddComponent<controlHub>();
    mine->xuatA350up = mine->xuatA350down = true;
    w.RunFor(0.2);
    EXPECT_EQ(CountNamed(w, "Up(Clone)"), 1u);
    EXPECT_EQ(CountNamed(w, "Down(Clone)"), 1u);
    EXPECT_FALSE(mine->xuatA350up || mine->xuatA350down);
    EXPECT_TRUE(other->xuatA350up) << "still untouched";
}

}  // namespace
}  // namespace Pelotan
