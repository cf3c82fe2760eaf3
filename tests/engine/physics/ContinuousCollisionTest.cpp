#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/FlatGrid.h"

namespace rl::test {
namespace {

using ContinuousCollisionTest = PhysicsTest;

// A road as tracks cut it: one thin layer of triangles in 5 m cells, top at y = 0.
void Road(World& world) {
    SceneObject* g = world.CreateObject("Road");
    g->SetLayer(LayerNames::Instance().NameToLayer("Ground"));
    const rl::test::FlatGrid grid(80, 5);
    g->AddComponent<MeshCollider>()->SetMesh(grid.vertices, grid.triangles);
}

// A thrown forearm: two small spheres in a row, one body.
Rigidbody* Limb(World& world, const Vector3& at) {
    SceneObject* o = world.CreateObject("Limb");
    o->transform.SetPosition(at);
    for (float y : {-0.12f, 0.12f}) {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = 0.05f;
        s->center = {0, y, 0};
    }
    Rigidbody* rb = o->AddComponent<Rigidbody>();
    rb->mass = 2;
    rb->continuousCollision = true;
    return rb;
}

// Thrown at the road at race speeds, in frames of several lengths: no sphere of the limb ever goes
// under the road's surface, and the limb ends on it.
TEST_F(ContinuousCollisionTest, ALimbThrownAtAThinRoadNeverPassesUnderIt) {
    Road(world);
    struct Throw {
        float along, down, spin;
    };
    const Throw throws[] = {{8, 6, 3}, {20, 10, 8}, {35, 4, 15}, {55, 15, 20}, {55, 2, 0}, {3, 25, 5}};
    for (double frame : {1 / 25.0, 1 / 60.0, 1 / 144.0}) {
        std::vector<Rigidbody*> limbs;
        float x = -150;
        for (const Throw& t : throws) {
            Rigidbody* rb = Limb(world, {x += 40, 0.4f, -180});
            rb->SetVelocity({0, -t.down, t.along});
            rb->SetAngularVelocity({t.spin, 0, t.spin * 0.5f});
            limbs.push_back(rb);
        }
        float lowest = 1;
        for (double t = 0; t < 3; t += frame) {
            world.Frame(frame);
            for (Rigidbody* rb : limbs)
                for (SphereCollider* s : rb->Object().GetComponents<SphereCollider>())
                    lowest = std::min(lowest, s->GetTransform().TransformPoint(s->center).y);
        }
        EXPECT_GT(lowest, 0.0f) << "at " << 1 / frame << " fps";
        for (Rigidbody* rb : limbs) {
            EXPECT_GT(rb->Position().y, 0.045f) << "at " << 1 / frame << " fps: on the road";
            EXPECT_LT(rb->Position().y, 1.0f) << "at " << 1 / frame << " fps: on the road";
            world.DestroyImmediate(&rb->Object());
        }
    }
}

}  // namespace
}  // namespace rl::test
