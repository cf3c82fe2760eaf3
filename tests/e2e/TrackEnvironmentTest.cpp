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

// Every shipped track carries its time of day and its lit dressing, and its road block leaves the
// racing line free: no stretch of the route between two nodes runs through a barrier.
TEST(TrackEnvironment, EveryTrackHasDayAndNightLampsAndARoadBlockTheRouteRidesThrough) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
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
            ASSERT_TRUE(box && !box->isTrigger) << name;
            // Half a bike's width of room around the barrier.
            const rl::Vector3 half = box->size * 0.5f + rl::Vector3{0.3f, 0, 0.3f};
            for (size_t i = 0; i < nodes.size(); ++i) {
                const rl::Vector3 a = nodes[i]->transform.Position(), b = nodes[(i + 1) % nodes.size()]->transform.Position();
                for (float t = 0; t <= 1; t += 0.01f) {
                    const rl::Vector3 local = block->transform.InverseTransformPoint(a + (b - a) * t) - box->center;
                    const bool inside = std::fabs(local.x) < half.x && std::fabs(local.z) < half.z && std::fabs(local.y) < half.y + 2;
                    ASSERT_FALSE(inside) << name << ": the route between nodes " << i << " and " << i + 1 << " runs into " << block->Name();
                }
            }
        }
    }
    EXPECT_TRUE(lighthouse) << "the harbour's lighthouse";
}
