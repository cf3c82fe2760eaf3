/*
 * Loads shipped track scenes and checks their environment dressing, first as authored data and
 * then in motion. The first test opens each track in a fresh world and inspects it without
 * stepping a frame. The second takes two trains from a loaded scene as prototypes, instantiates
 * them in a separate world and steps that world at 30 frames a second. Both register the engine's
 * and the game's components before loading. The loaded scene has to outlive the train runs,
 * because the prototypes, the spawner and the railway line are still read from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/Catalogue.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "game/race/WaypointCircuit.h"
#include "game/setpieces/environment/DayNight.h"
#include "game/setpieces/environment/LightHouse.h"
#include "game/setpieces/environment/OpenClosedRoad.h"
#include "game/setpieces/events/SHOOTHELICOPTER.h"
#include "game/setpieces/events/TRAIN.h"
#include "game/setpieces/events/TRAINREVERSE.h"

// Every shipped track carries its time of day and its lit dressing, and its road block leaves the
// racing line free: no stretch of the route between two nodes runs through a barrier.
TEST(TrackEnvironment, EveryTrackHasDayAndNightLampsAndARoadBlockTheRouteRidesThrough) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    // Gathered across the tracks and checked after the loop: a single track with a lighthouse is
    // enough.
    bool lighthouse = false;
    for (const std::string& name : redline::TrackSceneNames()) {
        rl::World world(true);
        auto file = rl::Resources::ResolveAsset("Scenes/" + name + ".json");
        ASSERT_TRUE(file) << name;
        ASSERT_TRUE(rl::SceneFile::LoadScene(world, *file).ok()) << name;
        Pelotan::DayNight* dn = world.FindObjectOfType<Pelotan::DayNight>();
        ASSERT_TRUE(dn) << name;
        ASSERT_TRUE(dn->directionLight && dn->moonLight) << name;
        EXPECT_TRUE(dn->directionLight->GetComponent<rl::Light>()) << name;
        rl::SceneObject* lamps = nullptr;  // inactive: looked for among all objects
        for (rl::SceneObject* o : world.AllObjects())
            if (o->Name() == "StreetLampLights") lamps = o;
        ASSERT_TRUE(lamps) << name;
        EXPECT_FALSE(lamps->ActiveSelf()) << name << ": lamps light only at night";
        EXPECT_GE(lamps->transform.ChildCount(), 20u) << name;
        bool listed = false;
        // Compares object identity, not names, so a different object called StreetLampLights in
        // the list would not count.
        for (auto& o : dn->nightOnly) listed = listed || o.Get() == lamps;
        EXPECT_TRUE(listed) << name;
        lighthouse = lighthouse || world.FindObjectOfType<Pelotan::LightHouse>();

        auto* road = world.FindObjectOfType<Pelotan::OpenClosedRoad>();
        ASSERT_TRUE(road) << name;
        ASSERT_TRUE(world.FindWithTag("CLOSEDROAD") && world.FindWithTag("OPENROAD")) << name;
        const auto& nodes = world.FindObjectOfType<Pelotan::WaypointCircuit>()->waypointList.items;
        ASSERT_GE(nodes.size(), 3u) << name;
        for (auto* slot : {&road->blockObject1, &road->blockObject2, &road->blockObject3, &road->blockObject4}) {
            rl::SceneObject* block = slot->Get();
            ASSERT_TRUE(block) << name;
            EXPECT_FALSE(block->ActiveSelf()) << name << ": the road is open until the player closes it";
            auto* box = block->GetComponent<rl::BoxCollider>();
            // A trigger box would let the bike pass through, so the barrier has to be a solid
            // collider.
            ASSERT_TRUE(box && !box->isTrigger) << name;
            // Half a bike's width of room around the barrier.
            const rl::Vector3 half = box->size * 0.5f + rl::Vector3{0.3f, 0, 0.3f};
            for (size_t i = 0; i < nodes.size(); ++i) {
                // The modulo closes the lap: with 50 nodes the last stretch runs from node 49 back
                // to node 0.
                const rl::Vector3 a = nodes[i]->transform.Position(), b = nodes[(i + 1) % nodes.size()]->transform.Position();
                // About a hundred samples per stretch: on one 50 units long they lie half a unit
                // apart.
                for (float t = 0; t <= 1; t += 0.01f) {
                    // In the block's own space a turned barrier becomes an upright box around the
                    // origin, so three absolute comparisons are enough.
                    const rl::Vector3 local = block->transform.InverseTransformPoint(a + (b - a) * t) - box->center;
                    // The extra 2 in height catches a route drawn somewhat above or below the
                    // barrier. A box of size 4 x 1 x 0.5 blocks points within 2.3 across, 2.5 up
                    // or down and 0.55 along.
                    const bool inside = std::fabs(local.x) < half.x && std::fabs(local.z) < half.z && std::fabs(local.y) < half.y + 2;
                    ASSERT_FALSE(inside) << name << ": the route between nodes " << i << " and " << i + 1 << " runs into " << block->Name();
                }
            }
        }
    }
    EXPECT_TRUE(lighthouse) << "the harbour's lighthouse";
}

// MountainPass's spawner at one end of the railway holds a train each way: the forward one starts at
// its own end, the reverse one beyond the far end, and each crosses the bridge over the road (the
// line's middle) heading for the other end before it is removed.
TEST(TrackEnvironment, MountainPassRunsATrainEachWayOverTheRoadBridge) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::World scene(true);
    auto file = rl::Resources::ResolveAsset("Scenes/MountainPass.json");
    ASSERT_TRUE(file);
    ASSERT_TRUE(rl::SceneFile::LoadScene(scene, *file).ok());
    ASSERT_TRUE(scene.FindWithTag("HELICOPTER-1") && scene.FindWithTag("HELICOPTER-2"));
    auto* spawner = scene.FindObjectOfType<Pelotan::SHOOTHELICOPTER>();
    ASSERT_TRUE(spawner && spawner->shootHelicopter1 && spawner->shootHelicopter2);
    // The reverse prototype is not tested for lacking TRAIN, and must not be: the lifetime below
    // is read through TRAIN for both trains.
    EXPECT_TRUE(spawner->shootHelicopter1->GetComponent<Pelotan::TRAIN>() && !spawner->shootHelicopter1->GetComponent<Pelotan::TRAINREVERSE>());
    EXPECT_TRUE(spawner->shootHelicopter2->GetComponent<Pelotan::TRAINREVERSE>());
    rl::SceneObject* line = nullptr;
    for (rl::SceneObject* o : scene.AllObjects())
        if (o->Name() == "RailLine") line = o;
    ASSERT_TRUE(line);
    const rl::Transform& spot = line->transform;

    rl::World w;
    // The trains get a world without the rest of the track, made current before anything is
    // instantiated in it.
    w.MakeCurrent();
    const rl::Transform& at = spawner->GetTransform();
    struct Run {
        const char* name;
        rl::SceneObject* proto;
        // 1 or -1, multiplied into positions along the line so that both trains can be held to the
        // same bounds.
        float direction;
    } runs[] = {{"Train", spawner->shootHelicopter1.Get(), 1}, {"TrainReverse", spawner->shootHelicopter2.Get(), -1}};
    for (const Run& r : runs) {
        rl::SceneObject* train = w.Instantiate(*r.proto, at.Position(), at.Rotation());
        rl::SceneObject* front = nullptr;
        for (rl::Transform* t : train->transform.Children())
            if (t->Object().Name() == "Consist") front = &t->Object();
        ASSERT_TRUE(front) << r.name;
        // Position along the railway in the line's own space, with 0 at its middle. It reads the
        // Consist object anew at each call, so it may only be called while that object exists.
        auto along = [&] { return spot.InverseTransformPoint(front->transform.Position()).z; };
        // A frame of no duration, so the start is measured after the train's first frame but
        // before time has passed.
        w.Frame(0);
        const float start = along();
        // The sign folds both ends onto the negative side: a forward train at -200 and a reverse
        // one at 200 both give -200, inside the range -230 to -175.
        EXPECT_GT(start * r.direction, -230) << r.name << " starts near the end it runs from";
        EXPECT_LT(start * r.direction, -175) << r.name << " starts at or beyond the end it runs from, not on the line";
        const float lifetime = train->GetComponent<Pelotan::TRAIN>()->timededestroytrain;
        // Tells when the object has been destroyed, which the raw pointer cannot. It is tested
        // again after each frame because the train may vanish during that frame.
        rl::Ref<rl::SceneObject> alive = front;
        bool crossed = false;
        for (int f = 0; f < int(lifetime * 30) && alive; ++f) {
            w.Frame(1.0 / 30);
            if (alive) crossed = crossed || along() * r.direction > 0;
        }
        EXPECT_TRUE(crossed) << r.name << " crosses the bridge in the middle of the line";
        // The frame count above is rounded down, so the loop may stop just short of the lifetime.
        // For 10.05 s it runs 301 frames, or 10.033 s, and this one passes the mark.
        w.Frame(1.0 / 30);
        EXPECT_FALSE(alive) << r.name << " is removed after its time";
    }
}
