#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BodyJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace rl::test {
namespace {

class BodyJointTest : public PhysicsTest {
protected:
    // A 1 kg bar hanging from a kinematic anchor block by a joint at the top of the bar.
    struct Pendulum {
        Rigidbody* anchor;
        Rigidbody* bar;
        BodyJoint* joint;
    };
    Pendulum Make(BodyJointKind kind) {
        Rigidbody* anchor = Box("Anchor", {0, 3, 0}, {0.2f, 0.2f, 0.2f});
        anchor->isKinematic = true;
        Rigidbody* bar = Box("Bar", {0, 2.5f, 0}, {0.1f, 1, 0.1f});
        bar->angularDrag = 0;
        auto* j = bar->Object().AddComponent<BodyJoint>();
        j->connectedBody = anchor;
        j->anchor = {0, 0.5f, 0};
        j->kind = kind;
        j->axis = {1, 0, 0};
        return {anchor, bar, j};
    }
    Vector3 Top(const Pendulum& p) { return p.bar->GetTransform().TransformPoint({0, 0.5f, 0}); }
};

TEST_F(BodyJointTest, HingeHoldsTheAnchorAndStopsAtItsLimit) {
    Pendulum p = Make(BodyJointKind::Hinge);
    p.joint->lowerLimit = -30;
    p.joint->upperLimit = 30;
    Steps(1);
    // Pushed sideways hard: it swings about the hinge, stays on it, and no further than the limit.
    p.bar->SetVelocity({0, 0, 4});
    float widest = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        EXPECT_LT(Vector3::Distance(Top(p), {0, 3, 0}), 0.04f) << "step " << i;  // stretches a little as it hits the limit
        widest = std::max(widest, Vector3::Angle(p.bar->GetTransform().Up(), Vector3::Up()));
        EXPECT_LT(std::fabs(p.bar->GetTransform().Position().x), 0.01f);  // turns only about x
    }
    EXPECT_GT(widest, 25);
    EXPECT_LT(widest, 36);
}

TEST_F(BodyJointTest, ConeSwingsFreelyWithinItsSpanAndLetsGoWhenABodyGoes) {
    Pendulum p = Make(BodyJointKind::Cone);
    p.joint->swingLimit1 = p.joint->swingLimit2 = 80;
    Steps(1);
    p.bar->SetVelocity({1.5f, 0, 1.5f});
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        EXPECT_LT(Vector3::Distance(Top(p), {0, 3, 0}), 0.02f);
        widest = std::max(widest, Vector3::Angle(p.bar->GetTransform().Up(), Vector3::Up()));
    }
    EXPECT_GT(widest, 20);
    EXPECT_LT(widest, 80);
    // The anchor goes: the bar falls free, nothing dangles.
    world.Destroy(&p.anchor->Object());
    Steps(30);
    EXPECT_LT(p.bar->GetTransform().Position().y, 1.5f);
}

}  // namespace
}  // namespace rl::test
