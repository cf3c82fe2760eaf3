/*
 * Loads each player and opponent bike template and checks the camera viewpoints it carries and how
 * its body is drawn between physics steps.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/camera/ChildCameraPosition.h"

using namespace Pelotan;

namespace {

// Every bike the game can spawn carries the viewpoints the switch-camera key cycles through, and
// is drawn between physics steps so the chase view stays smooth.
TEST(BikeViewpoints, EveryBikeTemplateHasATankAndATracksideView) {
    // Component types are registered before the first load, since the templates are made of both
    // engine and game components.
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    for (const char* folder : {"PlayerVehicles/", "OpponentVehicles/"})
        for (const char* bike : {"Kestrel250", "Falcon600", "Condor1000", "Harrier450SM"}) {
            const std::string path = std::string(folder) + bike;
            rl::SceneObject* proto = rl::Resources::LoadTemplate(path);
            ASSERT_NE(proto, nullptr) << path;
            std::vector<ChildCameraPosition*> views = proto->GetComponentsInChildren<ChildCameraPosition>(true);
            ASSERT_EQ(views.size(), 2u) << path;
            EXPECT_EQ(views[0]->Name(), "TankView") << path;
            EXPECT_EQ(views[1]->Name(), "TracksideView") << path;
            const rl::Transform& side = views[1]->GetTransform();
            // Both positions are in the bike's space, with the rider taken as 0.7 m above its
            // origin. A dot product above 0.99 between unit vectors means the view points within
            // about 8 degrees of that spot.
            rl::Vector3 toBike = (rl::Vector3{0, 0.7f, 0} - side.LocalPosition()).Normalized();
            EXPECT_GT(rl::Vector3::Dot(side.LocalRotation() * rl::Vector3::Forward(), toBike), 0.99f) << path << ": the trackside view looks at the rider";
            EXPECT_EQ(proto->GetComponent<rl::Rigidbody>()->interpolation, rl::RigidbodyInterpolation::Interpolate) << path;
        }
}

}  // namespace
