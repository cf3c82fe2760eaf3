#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan::test {

// Runs a callback inside every physics step right after the bike physics (to read what it wrote
// before the simulation moves anything).
class StepProbe : public rl::Component {
    RL_COMPONENT(StepProbe)
public:
    std::function<void()> onStep;
    void OnPhysicsStep() override {
        if (onStep) onStep();
    }
};

// A world with a large flat ground and one bike from a real template, standing still.
struct BikeRig {
    std::unique_ptr<rl::World> world;
    rl::SceneObject* bike = nullptr;
    BikeController* controller = nullptr;
    controlHub* hub = nullptr;
    rl::Rigidbody* body = nullptr;
    StepProbe* probe = nullptr;

    // prepare runs on the new world before the bike is spawned (an audio system, a listener, ...).
    explicit BikeRig(const std::string& templateName = "Falcon600", bool withGround = true,
                     const std::function<void(rl::World&)>& prepare = {});
    // One frame of exactly one physics step.
    void Step() { world->Frame(world->time.fixedDelta); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    void RunSeconds(float s) { Steps(int(s / world->time.fixedDelta + 0.5f)); }
    float SpeedKmh() const { return body->Velocity().Magnitude() * 3.6f; }
    rl::Vector3 Angles() const { return body->Rotation().EulerAngles(); }
    // Writes the body's pitch and roll, keeping its heading.
    void SetAngles(float pitch, float roll);
    void SetForwardSpeed(float kmh);
};

}  // namespace Pelotan::test
