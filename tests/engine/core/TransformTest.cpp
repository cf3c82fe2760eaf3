/*
 * Checks that a Transform's world pose stays right while the hierarchy changes around it. A
 * reference pose is worked out afresh from local poses and compared with what the Transform
 * reports after moves, scale changes, re-parenting and copying.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/World.h"

using namespace rl;

namespace {

// The world pose worked out from the local poses alone, the way a fresh transform does it.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
// Rotation and scale combine through recursion, while the position is carried up one ancestor at a
// time.
Pose FromLocals(const Transform& t) {
    if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    Pose p = FromLocals(*t.Parent());
    Vector3 at = t.LocalPosition();
    // Scale applies first, then rotation, then the offset. The leaf at (0.5, 0, 1) under Mid,
    // scaled by 2 and placed at (0, 1, 5), becomes (1, 1, 7) in Root's space.
    for (const Transform* a = t.Parent(); a; a = a->Parent()) at = a->LocalPosition() + a->LocalRotation() * Vector3::Scale(a->LocalScale(), at);
    return {at, (p.rotation * t.LocalRotation()).Normalized(), Vector3::Scale(p.scale, t.LocalScale())};
}

void ExpectPose(const Transform& t, const char* when) {
    Pose want = FromLocals(t);
    Vector3 p = t.Position(), s = t.LossyScale();
    Quaternion r = t.Rotation();
    // Floats are compared exactly, so FromLocals must keep the same order of operations as
    // Transform; an equivalent formula could differ in the last bit.
    EXPECT_EQ((std::array<float, 10>{p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}),
              (std::array<float, 10>{want.position.x, want.position.y, want.position.z, want.rotation.x, want.rotation.y,
                                     want.rotation.z, want.rotation.w, want.scale.x, want.scale.y, want.scale.z}))
        << t.Object().Name() << " " << when;
}

TEST(Transform, WorldPoseFollowsEveryChangeAboveItExactly) {
    World world;
    SceneObject* root = world.CreateObject("Root");
    SceneObject* mid = world.CreateObject("Mid", &root->transform);
    SceneObject* leaf = world.CreateObject("Leaf", &mid->transform);
    SceneObject* other = world.CreateObject("Other");
    root->transform.SetLocalPosition({1, 2, 3});
    root->transform.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    mid->transform.SetLocalPosition({0, 1, 5});
    mid->transform.SetLocalScale({2, 2, 2});
    leaf->transform.SetLocalPosition({0.5f, 0, 1});
    leaf->transform.SetLocalRotation(Quaternion::Euler(0, 45, 0));
    other->transform.SetLocalPosition({-7, 0, 0});
    ExpectPose(leaf->transform, "at first");

    // The leaf's position alone was read: its parent's own pose was never asked for, and two
    // changes above it in a row must both reach it.
    leaf->transform.SetLocalPosition({0.5f, 0, 2});
    (void)leaf->transform.Position();
    root->transform.SetLocalPosition({4, 2, 3});
    root->transform.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectPose(leaf->transform, "after two changes of the root");
    mid->transform.SetLocalScale({1, 3, 1});
    ExpectPose(mid->transform, "after its scale changed");
    ExpectPose(leaf->transform, "after the middle's scale changed");

    Vector3 before = leaf->transform.Position();
    leaf->transform.SetParent(&other->transform);
    // The local pose is recomputed to keep the world pose, which costs some rounding, hence a
    // tolerance here.
    EXPECT_NEAR((leaf->transform.Position() - before).Magnitude(), 0, 1e-4f) << "re-parenting keeps the world pose";
    other->transform.SetPosition({-7, 10, 0});
    ExpectPose(leaf->transform, "under its new parent");
    root->transform.SetLocalPosition({100, 0, 0});
    ExpectPose(leaf->transform, "the old parent no longer moves it");
    // With false the local pose is kept instead, so the leaf may jump in the world.
    leaf->transform.SetParent(nullptr, false);
    EXPECT_EQ(leaf->transform.Position().y, leaf->transform.LocalPosition().y) << "a root's world pose is its local pose";

    leaf->transform.SetParent(&other->transform, false);
    (void)leaf->transform.Rotation();
    // The source leaf's rotation has just been read; the copy's child must follow its own root at
    // (3, 3, 3), not the source's pose.
    SceneObject* copy = world.Instantiate(*other, {3, 3, 3}, Quaternion::Euler(0, 10, 0));
    ExpectPose(*copy->transform.Child(0), "a copy's child");
}

}  // namespace
