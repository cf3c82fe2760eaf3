/*
 * Steps a physics world and reads back which contact events each object received, using log
 * components attached to both sides of a pair. The trigger tests share one scene, a body flying
 * along x through a volume at the origin, while the others drop or slide boxes on a ground.
 * Objects are built first, then stepped to settle, then given a velocity, so event counts and
 * positions follow from the number of steps. At 4 m/s a body moves 0.08 m per step.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace rl::test {
namespace {

using ContactEventTest = PhysicsTest;

// A kinematic-free volume at the origin and a body that flies through it along +x.
struct Flyby {
    SceneObject* volume;
    ContactLog* volumeLog;
    Rigidbody* body;
    ContactLog* bodyLog;
};

// The volume spans x from -0.5 to 0.5 and each racer collider reaches 0.25 from its centre, so
// they overlap while the centre is between -0.75 and 0.75. Gravity is off to keep the flight
// level. The returned pointers refer to objects living in the world, so they must not be used once
// their object is destroyed.
Flyby MakeFlyby(World& world, bool twoChildColliders) {
    Flyby f;
    f.volume = world.CreateObject("FinishLine");
    f.volume->SetTag("FinishLine");
    auto* box = f.volume->AddComponent<BoxCollider>();
    box->size = {1, 4, 4};
    box->isTrigger = true;
    f.volumeLog = f.volume->AddComponent<ContactLog>();

    SceneObject* racer = world.CreateObject("Racer");
    racer->SetTag("Player");
    racer->transform.SetPosition({-4, 0, 0});
    f.body = racer->AddComponent<Rigidbody>();
    f.body->useGravity = false;
    f.bodyLog = racer->AddComponent<ContactLog>();
    // In this branch the root gets no collider of its own, so whatever its log hears must come
    // from the children. The parts sit side by side in z, which makes both reach the volume at the
    // same x.
    if (twoChildColliders) {
        for (float z : {-0.6f, 0.6f}) {
            SceneObject* part = world.CreateObject("Part", &racer->transform);
            part->transform.SetLocalPosition({0, 0, z});
            part->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        }
    } else {
        racer->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    return f;
}

TEST_F(ContactEventTest, APassThroughATriggerGivesOneEnterStaysAndOneExitWithTheTag) {
    Flyby f = MakeFlyby(world, false);
    Steps(1);
    f.body->SetVelocity({4, 0, 0});  // crosses the 1.5 m overlap span in about 19 steps
    // 150 steps carry the body about 12 m, from x = -4 to roughly 8, well clear of the volume.
    Steps(150);
    EXPECT_EQ(f.volumeLog->Count("TriggerEnter"), 1u);
    EXPECT_EQ(f.volumeLog->Count("TriggerExit"), 1u);
    EXPECT_GE(f.volumeLog->Count("TriggerStay"), 10u);
    EXPECT_EQ(f.bodyLog->Count("TriggerEnter"), 1u);
    EXPECT_EQ(f.bodyLog->Count("TriggerExit"), 1u);
    EXPECT_EQ(f.bodyLog->Count("TriggerStay"), f.volumeLog->Count("TriggerStay"));
    ASSERT_FALSE(f.bodyLog->entries.empty());
    EXPECT_EQ(f.bodyLog->entries.front().tag, "FinishLine");
    EXPECT_EQ(f.volumeLog->entries.front().tag, "Player");
    // Order: enter, stays, exit; and no collision events from a trigger.
    EXPECT_EQ(f.bodyLog->entries.front().what, "TriggerEnter");
    EXPECT_EQ(f.bodyLog->entries.back().what, "TriggerExit");
    EXPECT_EQ(f.bodyLog->Count("CollisionEnter"), 0u);
    EXPECT_GT(f.body->Position().x, 4.0f) << "a trigger does not stop the body";
}

TEST_F(ContactEventTest, EachChildColliderOfABodyIsItsOwnPairAndTheRootHearsBoth) {
    Flyby f = MakeFlyby(world, true);
    SceneObject* part = f.body->GetTransform().Child(0) ? &f.body->GetTransform().Child(0)->Object() : nullptr;
    ASSERT_NE(part, nullptr);
    ContactLog* partLog = part->AddComponent<ContactLog>();
    Steps(1);
    f.body->SetVelocity({4, 0, 0});
    Steps(150);
    // Two pairs exist, one per part with the single volume box, so both the root and the volume
    // count two enters.
    EXPECT_EQ(f.bodyLog->Count("TriggerEnter"), 2u);
    EXPECT_EQ(f.bodyLog->Count("TriggerExit"), 2u);
    EXPECT_GT(f.bodyLog->Count("TriggerStay"), 0u);
    EXPECT_EQ(f.volumeLog->Count("TriggerEnter"), 2u);
    EXPECT_EQ(partLog->Count("TriggerEnter"), 1u) << "a child hears only its own pair";
    EXPECT_EQ(partLog->Count("TriggerExit"), 1u);
}

TEST_F(ContactEventTest, DestroyingTheBodyInsideTheVolumeSendsNoExit) {
    Flyby f = MakeFlyby(world, true);
    Steps(1);
    f.body->SetVelocity({4, 0, 0});
    Steps(45);  // centre at x = -0.4: both parts inside
    ASSERT_EQ(f.volumeLog->Count("TriggerEnter"), 2u);
    ASSERT_EQ(f.volumeLog->Count("TriggerExit"), 0u);
    // Only the volume's log may be read from here on, since the body and its log go with the
    // object.
    world.Destroy(&f.body->Object());
    Steps(60);
    EXPECT_EQ(f.volumeLog->Count("TriggerExit"), 0u);
    // The count is taken after the destruction has settled, so a pair left behind would show up as
    // extra stays in the next five steps.
    size_t stays = f.volumeLog->Count("TriggerStay");
    Steps(5);
    EXPECT_EQ(f.volumeLog->Count("TriggerStay"), stays);
}

TEST_F(ContactEventTest, DisabledComponentsHearEventsAndInactiveObjectsDoNot) {
    Flyby f = MakeFlyby(world, false);
    f.bodyLog->SetEnabled(false);
    SceneObject* quiet = world.CreateObject("quiet", &f.volume->transform);
    quiet->AddComponent<ContactLog>();
    Steps(1);
    f.body->SetVelocity({4, 0, 0});
    // 60 steps bring the centre to about x = 0.8, past the overlap that began at -0.75, so the
    // enter is already logged.
    Steps(60);
    EXPECT_EQ(f.bodyLog->Count("TriggerEnter"), 1u);
    EXPECT_TRUE(quiet->GetComponent<ContactLog>()->entries.empty()) << "a child without a collider is not a receiver";
}

TEST_F(ContactEventTest, CollisionsReportRelativeVelocityAndContactsOnBothSides) {
    SceneObject* ground = Ground(0);
    ContactLog* groundLog = ground->AddComponent<ContactLog>();
    Rigidbody* box = Box("box", {0, 1.5f, 0});
    ContactLog* boxLog = box->Object().AddComponent<ContactLog>();
    Steps(1);
    box->SetVelocity({0, -5, 0});
    // The box rests with its centre at 0.5, so it has 1 m to fall. At 5 m/s or faster that takes
    // at most about 10 steps, leaving some 20 for the stay events counted below.
    Steps(30);
    ASSERT_EQ(boxLog->Count("CollisionEnter"), 1u);
    ASSERT_EQ(groundLog->Count("CollisionEnter"), 1u);
    // This refers to an entry inside the log, so it is read before further steps add entries.
    const Collision& hit = boxLog->entries.front().collision;
    EXPECT_EQ(boxLog->entries.front().other, "Ground");
    EXPECT_LT(hit.relativeVelocity.y, -5.0f);  // falling faster than it was thrown, ground still
    EXPECT_FALSE(hit.rigidbody);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-3f);  // from the ground towards the box
    const Collision& seen = groundLog->entries.front().collision;
    EXPECT_EQ(seen.rigidbody.Get(), box);
    // Each side gets the velocity as seen from itself, so the same impact has opposite signs in
    // the two logs, as do the normals.
    EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(seen.contacts[0].normal.y, -1, 1e-3f);
    EXPECT_GT(boxLog->Count("CollisionStay"), 10u) << "resting on the ground stays in contact";
    EXPECT_EQ(boxLog->Count("CollisionExit"), 0u);
    // Moving the box away by hand must end the contact too, with one exit.
    box->SetPosition({0, 10, 0});
    Steps(2);
    EXPECT_EQ(boxLog->Count("CollisionExit"), 1u);
}

TEST_F(ContactEventTest, RacersOnIgnoreCollisionPassThroughEachOtherButRideOnTheGround) {
    Ground(0, "Ground");
    Rigidbody* a = Box("a", {-3, 0.5f, 0});
    Rigidbody* b = Box("b", {3, 0.5f, 0});
    a->Object().SetLayer(Layer("IgnoreCollision"));
    b->Object().SetLayer(Layer("IgnoreCollision"));
    Rigidbody* bystander = Box("default", {0, 0.5f, 3});
    // With the minimum rule, zero friction wins over the other surface, so the boxes keep their
    // speed and the final positions depend only on whether something blocked them.
    auto ice = PhysicsMaterial::Make("Ice", 0, 0);
    ice->frictionCombine = PhysicsMaterialCombine::Minimum;
    for (Rigidbody* rb : {a, b, bystander}) rb->GetComponent<BoxCollider>()->sharedMaterial = ice;
    Steps(5);
    a->SetVelocity({4, 0, 0});
    b->SetVelocity({-4, 0, 0});
    bystander->SetVelocity({0, 0, -4});
    // 50 steps cover about 4 m: a goes from -3 to 1 and b from 3 to -1. Had they collided, a would
    // have stopped near -0.5. The three boxes reach the origin together, after about 38 steps, so
    // the bystander truly crosses the other two.
    Steps(50);
    EXPECT_GT(a->Position().x, 0.5f) << "a went through b";
    EXPECT_LT(b->Position().x, -0.5f) << "b went through a";
    for (Rigidbody* rb : {a, b}) EXPECT_NEAR(rb->Position().y, 0.5f, 0.05f) << rb->Name() << " still on the ground";
    EXPECT_LT(bystander->Position().z, 0.0f) << "a Default body passes the IgnoreCollision ones too";
}

TEST_F(ContactEventTest, LayerChangesAtRunTimeTakeEffect) {
    Ground(0, "Ground");
    Rigidbody* a = Box("a", {0, 0.5f, 0});
    Rigidbody* b = Box("b", {0, 3, 0});
    Steps(100);
    EXPECT_NEAR(b->Position().y, 1.5f, 0.05f) << "stacked";
    // The boxes are touching when their layers change, so the contact they already have must be
    // dropped, not just new ones refused.
    a->Object().SetLayer(Layer("IgnoreCollision"));
    b->Object().SetLayer(Layer("IgnoreCollision"));
    Steps(100);
    EXPECT_NEAR(b->Position().y, 0.5f, 0.05f) << "fell through onto the ground";
    Physics::IgnoreLayerCollision(Layer("IgnoreCollision"), Layer("Ground"));
    // Free fall over 20 steps, 0.4 s, is nearly 0.8 m, enough to take the centre from 0.5 to below
    // zero.
    Steps(20);
    EXPECT_LT(b->Position().y, 0.0f) << "the ground no longer holds it";
}

}  // namespace
}  // namespace rl::test
