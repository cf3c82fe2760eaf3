/*
 * Builds a small arm rig in a bare world, calls the limb solver directly on its transforms and
 * measures where the joints end up. No frames are run: each result is read straight after the
 * solver call. The cases cover targets within reach, one beyond it, partial weights, and a head
 * turn limited by weight and clamp.
 */
#include <gtest/gtest.h>

#include "engine/anim/LimbSolver.h"
#include "engine/core/World.h"

namespace rl {
namespace {

// A two-bone arm hanging from a shoulder at (0, 1, 0): upper arm 0.3, forearm 0.25.
struct Arm {
    World world{true};
    // Declaration order matters here. Members are initialised from top to bottom, so the world
    // must come before the objects it creates, and each parent before the child that takes its
    // transform.
    SceneObject* shoulder = world.CreateObject("Shoulder");
    SceneObject* elbow = world.CreateObject("Elbow", &shoulder->transform);
    SceneObject* wrist = world.CreateObject("Wrist", &elbow->transform);
    SceneObject* head = world.CreateObject("Head");
    Arm() {
        shoulder->transform.SetPosition({0, 1, 0});
        elbow->transform.SetLocalPosition({0, -0.3f, 0});
        wrist->transform.SetLocalPosition({0, -0.25f, 0});
        // Slightly bent, so the limb has a plane to bend in.
        elbow->transform.SetLocalRotation(Quaternion::Euler(-10, 0, 0));
        // The head is a root object, not a child of the arm. Its height matches the 1.6 of the
        // look-at targets, so those cases ask for a turn about the vertical axis only.
        head->transform.SetPosition({0, 1.6f, 0});
    }
    float Upper() const { return Vector3::Distance(shoulder->transform.Position(), elbow->transform.Position()); }
    float Lower() const { return Vector3::Distance(elbow->transform.Position(), wrist->transform.Position()); }
};

TEST(LimbSolver, TwoBoneReachesTargetsInReachAndKeepsBoneLengths) {
    // With bones of 0.3 and 0.25 the wrist can be between 0.05 and 0.55 from the shoulder. These
    // targets lie about 0.11 to 0.5 away, for example (0, 0.6, 0.3) at sqrt(0.16 + 0.09) = 0.5, so
    // each one can be met exactly.
    const Vector3 targets[] = {{0, 0.6f, 0.3f}, {0.2f, 1.2f, 0.2f}, {-0.3f, 0.8f, 0.1f}, {0, 0.95f, 0.1f}, {0.1f, 1.0f, -0.4f}};
    for (const Vector3& t : targets) {
        // A fresh arm for each target keeps one solved pose from becoming the start of the next.
        Arm a;
        LimbSolver::TwoBone(a.shoulder->transform, a.elbow->transform, a.wrist->transform, t, {}, 1, 0, {0, 0, -1});
        EXPECT_LT(Vector3::Distance(a.wrist->transform.Position(), t), 1e-3f) << t.x << " " << t.y << " " << t.z;
        EXPECT_NEAR(a.Upper(), 0.3f, 1e-4f);
        EXPECT_NEAR(a.Lower(), 0.25f, 1e-4f);
    }
}

TEST(LimbSolver, OutOfReachPointsStraightAtTheTargetAndWeightsBlend) {
    Arm far;
    // This is 2 units from the shoulder, so the most the arm can do is stretch to 0.3 + 0.25 =
    // 0.55 in that direction.
    const Vector3 t{0, 1, 2};
    LimbSolver::TwoBone(far.shoulder->transform, far.elbow->transform, far.wrist->transform, t, {}, 1, 0, {0, 0, -1});
    Vector3 reach = far.wrist->transform.Position() - far.shoulder->transform.Position();
    EXPECT_NEAR(reach.Magnitude(), 0.55f, 1e-3f);
    EXPECT_LT(Vector3::Angle(reach, t - far.shoulder->transform.Position()), 0.5f);

    // Weight 0 leaves the limb alone; half weight goes half-way; rotation weight turns the end.
    Arm still;
    Vector3 before = still.wrist->transform.Position();
    LimbSolver::TwoBone(still.shoulder->transform, still.elbow->transform, still.wrist->transform, {0.3f, 0.8f, 0}, {}, 0, 0, {});
    EXPECT_LT(Vector3::Distance(still.wrist->transform.Position(), before), 1e-6f);

    Arm half;
    const Vector3 goal{0.2f, 0.7f, 0.2f};
    // Taken before the solve, because the half-way point is measured from the wrist's starting
    // place. The goal is weighted by half but the rotation fully, which shows that the two weights
    // act independently.
    before = half.wrist->transform.Position();
    Quaternion turn = Quaternion::Euler(0, 90, 0);
    LimbSolver::TwoBone(half.shoulder->transform, half.elbow->transform, half.wrist->transform, goal, turn, 0.5f, 1, {0, 0, -1});
    EXPECT_LT(Vector3::Distance(half.wrist->transform.Position(), Vector3::Lerp(before, goal, 0.5f)), 1e-3f);
    EXPECT_LT(Quaternion::Angle(half.wrist->transform.Rotation(), turn), 0.1f);
}

TEST(LimbSolver, LookAtTurnsTheHeadByTheWeightWithinTheClamp) {
    struct Case {
        Vector3 target;
        float weight, clamp, expectedDegrees;  // angle left between the head's forward and the target
    } cases[] = {
        {{1, 1.6f, 1}, 1, 0, 0},        // 45 degrees to the right, fully
        {{1, 1.6f, 1}, 0.5f, 0, 22.5f}, // half of it
        {{0, 1.6f, -1}, 1, 0.5f, 90},   // behind: at most 90 degrees of turn
        {{1, 1.6f, 1}, 0, 0, 45},       // weight 0: no turn
    };
    for (const Case& c : cases) {
        Arm a;
        LimbSolver::LookAt(nullptr, a.head->transform, c.target, c.weight, 0, 1, c.clamp);
        Vector3 fwd = a.head->transform.Forward();
        // The angle left over is checked, not the angle turned. At weight 0.5, a target 45 degrees
        // away leaves 22.5; a target straight behind with a clamp of 0.5 leaves 180 - 90 = 90.
        EXPECT_NEAR(Vector3::Angle(fwd, c.target - a.head->transform.Position()), c.expectedDegrees, 0.5f)
            << c.target.x << " " << c.target.z << " w " << c.weight;
    }
}

}  // namespace
}  // namespace rl
