/*
 * Builds the small world the bike tests ride in and sets the bike's pose and speed directly on its
 * body. The order matters: the caller's prepare step runs before the bike is spawned, and the
 * probe is attached before the first frame.
 */
#include "tests/game/vehicle/BikeRig.h"

#include "engine/physics/MeshCollider.h"

#include <stdexcept>

#include "engine/EngineComponents.h"
#include "game/GameComponents.h"

namespace Pelotan::test {

BikeRig::BikeRig(const std::string& templateName, bool withGround, const std::function<void(rl::World&)>& prepare) {
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    world = std::make_unique<rl::World>();
    world->MakeCurrent();
    rl::PhysicsWorld::For(*world);
    if (withGround) {
        auto* ground = world->CreateObject("Ground");
        // A flat triangle pair: exact ray hits (large boxes give imprecise convex ray tests).
        ground->transform.SetPosition({0, -0.3f, 0});  // under wheels of radius 0.3
        auto* mesh = ground->AddComponent<rl::MeshCollider>();
        const float h = 5000;
        // Both triangles are wound so that their normals point up, towards the wheels.
        mesh->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
    }
    if (prepare) prepare(*world);
    rl::SceneObject* proto = rl::Resources::LoadTemplate("PlayerVehicles/" + templateName);
    // Throwing fails the test with the template's name instead of going on with a null object.
    if (!proto) throw std::runtime_error("no bike template " + templateName);
    bike = world->Instantiate(*proto, {0, 0.05f, 0}, rl::Quaternion::Identity());
    controller = bike->GetComponent<BikeController>();
    hub = bike->GetComponent<controlHub>();
    body = bike->GetComponent<rl::Rigidbody>();
    rl::TypeOf<StepProbe>().executionPriority = 1000;  // after the bike physics
    probe = bike->AddComponent<StepProbe>();
    world->Frame(0);  // first-frame set-up
}

void BikeRig::SetAngles(float pitch, float roll) {
    rl::Vector3 e = body->Rotation().EulerAngles();
    body->SetRotation(rl::Quaternion::Euler(pitch, e.y, roll));
}

// Replaces the whole velocity, sideways and falling parts included: 36 km/h becomes 10 m/s along
// the bike's nose.
void BikeRig::SetForwardSpeed(float kmh) { body->SetVelocity(bike->transform.Forward() * (kmh / 3.6f)); }

}  // namespace Pelotan::test
