#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Resources.h"
#include "engine/scene/LayerNames.h"
#include "game/vehicle/BikerAnim.h"
#include "tests/game/vehicle/BikeRig.h"
#include "tests/support/FlatGrid.h"

using Pelotan::BikerAnim;
using Pelotan::test::BikeRig;
using rl::HumanBone;
using rl::SceneObject;
using rl::Vector3;

namespace {

int Layer(const char* name) { return rl::LayerNames::Instance().NameToLayer(name); }

// A thick slab on the ground layer, which the thrown rider (on "IgnoreCollision") lands on, just
// under the rig's flat ground (two huge triangles give Bullet poor contacts for small capsules).
void GroundForRagdolls(BikeRig& rig) {
    rl::SceneObject* g = rig.world->CreateObject("Slab");
    g->SetLayer(Layer("Ground"));
    g->transform.SetPosition({0, -0.8f, 0});
    g->AddComponent<rl::BoxCollider>()->size = {1000, 1, 1000};
}

BikerAnim* RiderOf(SceneObject* bike) { return bike->GetComponentInChildren<BikerAnim>(); }

// Rider mesh parts shown / hidden.
int ShownMeshes(BikerAnim& b) {
    int shown = 0;
    std::vector<rl::Transform*> stack{&b.GetTransform()};
    while (!stack.empty()) {
        rl::Transform* t = stack.back();
        stack.pop_back();
        for (const char* n : BikerAnim::kMeshParts)
            if (t->Object().Name() == n && t->Object().ActiveInHierarchy()) ++shown;
        for (rl::Transform* c : t->Children()) stack.push_back(c);
    }
    return shown;
}

// Kinetic plus potential energy of every body under root (J).
double Energy(SceneObject& root) {
    double e = 0;
    for (rl::Rigidbody* rb : root.GetComponentsInChildren<rl::Rigidbody>()) {
        const double m = rb->mass;
        const Vector3 v = rb->Velocity();
        const rl::Quaternion frame = rb->Rotation() * rb->InertiaTensorRotation();
        const Vector3 w = frame.Inverse() * rb->AngularVelocity();
        const Vector3 I = rb->InertiaTensor();
        e += 0.5 * m * v.SqrMagnitude() + 0.5 * (I.x * w.x * w.x + I.y * w.y * w.y + I.z * w.z * w.z);
        e += m * 9.81 * rb->WorldCenterOfMass().y;
    }
    return e;
}

float FastestBody(SceneObject& root) {
    float v = 0;
    for (rl::Rigidbody* rb : root.GetComponentsInChildren<rl::Rigidbody>()) v = std::max(v, rb->Velocity().Magnitude());
    return v;
}

}  // namespace

TEST(BikerAnim, LeanAndMoveAlongFollowTheControlsAtAnyFrameRate) {
    for (double fps : {30.0, 60.0, 144.0}) {
        BikeRig rig;
        BikerAnim* b = RiderOf(rig.bike);
        ASSERT_NE(b, nullptr);
        rl::Animator* anim = b->myAnimator.Get();
        ASSERT_NE(anim, nullptr);
        const float step = float(1 / fps);
        auto run = [&](double seconds) { rig.world->RunFor(seconds, 1 / fps); };

        // Full left lock: lean falls at 8 per second to -1.
        rig.hub->Horizontal = -1;
        run(0.05);
        EXPECT_NEAR(b->bikerLeanAngle, -0.4f, 8 * step + 1e-3f) << fps;
        run(0.1);
        EXPECT_FLOAT_EQ(b->bikerLeanAngle, -1) << fps;
        EXPECT_FLOAT_EQ(anim->GetFloat("lean"), -1) << fps;
        // Released: back at 6 per second, settling within one step of 0.
        rig.hub->Horizontal = 0;
        run(0.1);
        EXPECT_NEAR(b->bikerLeanAngle, -0.4f, 6 * step + 1e-3f) << fps;
        run(0.3);
        EXPECT_LE(std::fabs(b->bikerLeanAngle), 6 * step + 1e-4f) << fps;

        // Any throttle: moveAlong jumps to 1 once it would pass the throttle value.
        rig.hub->gas = 0.3f;
        rig.hub->Vertical = 0.3f;  // as the input writes it along with the throttle
        run(0.1);
        EXPECT_FLOAT_EQ(b->bikerMoveAlong, 1) << fps;
        EXPECT_FLOAT_EQ(anim->GetFloat("moveAlong"), 1) << fps;
        // Braking below 20 km/h: moveAlong drops to the brake value.
        rig.hub->gas = 0;
        rig.hub->thang = 0.5f;
        rig.hub->Vertical = -0.5f;
        run(0.5);
        EXPECT_FLOAT_EQ(b->bikerMoveAlong, 0.5f) << fps;
        EXPECT_FALSE(rig.controller->crashed);
    }
}

TEST(BikerAnim, SlowUprightAndReversingLayers) {
    BikeRig rig;
    BikerAnim* b = RiderOf(rig.bike);
    rl::Animator* anim = b->myAnimator.Get();
    rig.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(3), 1);  // standing still, upright
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 0);

    // Rolling forward: layer 3 fades with speed, gone above 15 km/h.
    for (float kmh : {6.0f, 12.0f, 25.0f}) {
        rig.SetForwardSpeed(kmh);
        rig.Step();
        float s = std::round(rig.body->Velocity().Magnitude() * 36) / 10;
        float expected = s <= 15 ? (15 - s) / 15 : 0;
        EXPECT_NEAR(anim->GetLayerWeight(3), expected, 1e-4f) << kmh;
        EXPECT_FLOAT_EQ(anim->speed, 1) << kmh;
    }

    // Reversing slowly: layer 2 plays, at a playback speed of a third of the km/h, at most 1.
    rig.body->SetVelocity({});
    rig.RunSeconds(0.5);
    rig.hub->reverse = true;
    for (float kmh : {1.5f, 6.0f}) {
        rig.SetForwardSpeed(-kmh);
        rig.Step();
        rig.SetForwardSpeed(-kmh);
        rig.Step();
        EXPECT_FLOAT_EQ(anim->GetLayerWeight(2), 1) << kmh;
        EXPECT_NEAR(anim->speed, std::min(1.0f, rig.controller->bikeSpeed / 3), 1e-4f) << kmh;
        EXPECT_NEAR(anim->GetFloat("reverseSpeed"), rig.controller->bikeSpeed / 3, 1e-4f) << kmh;
    }
}

// On every bike, in the riding, tucked and leaning poses, the hands hold the grips and the head
// looks ahead.
TEST(BikerAnim, HandsHoldTheGripsOnEveryBike) {
    for (const char* name : {"Falcon600", "Kestrel250", "Condor1000", "Harrier450SM"}) {
        BikeRig rig(name);
        BikerAnim* b = RiderOf(rig.bike);
        rl::Animator* anim = b->myAnimator.Get();
        struct Pose {
            float lean, move;
        } poses[] = {{0, 0}, {0, 1}, {1, 0}, {-1, 1}, {0, -1}};
        for (const Pose& p : poses) {
            // Set through the controls' results directly: the bike stays where it is.
            b->bikerLeanAngle = p.lean;
            b->bikerMoveAlong = p.move;
            anim->SetFloat("lean", p.lean);
            anim->SetFloat("moveAlong", p.move);
            // No steering: at a standstill full lock would swing the grips far round.
            rig.hub->Vertical = p.move;
            rig.world->Frame(1.0 / 60);
            for (auto [hand, target] : {std::pair{HumanBone::LeftHand, b->IK_leftHandTarget.Get()},
                                        std::pair{HumanBone::RightHand, b->IK_rightHandTarget.Get()}}) {
                float gap = Vector3::Distance(anim->BoneTransform(hand)->Position(), target->transform.Position());
                EXPECT_LT(gap, 0.02f) << name << " lean " << p.lean << " move " << p.move;
            }
            rl::Transform* head = anim->BoneTransform(HumanBone::Head);
            EXPECT_LT(Vector3::Angle(head->Forward(), rig.bike->transform.Forward()), 35) << name;
        }
    }
}

// A bike tipped past its roll window throws the rider: meshes hidden, hub crashed, a ragdoll in the
// rider's pose with the bike's velocity; after the restart the rider sits on the bike again.
TEST(RiderCrash, ThrownOnTheCrashAndSeatedAfterTheRestart) {
    BikeRig rig;
    GroundForRagdolls(rig);
    BikerAnim* b = RiderOf(rig.bike);
    const int meshes = ShownMeshes(*b);
    EXPECT_GT(meshes, 20);
    rig.RunSeconds(0.5);
    // A respawn puts every part of the racer back on "Default" (the ragdoll template too).
    for (rl::Transform* t : {&rig.bike->transform}) {
        std::vector<rl::Transform*> stack{t};
        while (!stack.empty()) {
            rl::Transform* x = stack.back();
            stack.pop_back();
            x->Object().SetLayer(Layer("Default"));
            for (rl::Transform* c : x->Children()) stack.push_back(c);
        }
    }
    rig.SetForwardSpeed(40);
    rig.SetAngles(0, 80);
    rig.Step();
    ASSERT_TRUE(rig.controller->crashed);
    SceneObject* doll = b->ThrownRagdoll();
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->Name(), "char_ragDoll(Clone)");
    EXPECT_TRUE(rig.hub->crashed);
    EXPECT_TRUE(b->ragdollLaunched);
    EXPECT_EQ(ShownMeshes(*b), 0);
    EXPECT_EQ(b->CrashCount(), 1);
    for (rl::Rigidbody* rb : doll->GetComponentsInChildren<rl::Rigidbody>())
        EXPECT_EQ(rb->Object().Layer(), Layer("IgnoreCollision")) << rb->Name();  // never hits its bike or itself
    rl::Transform* dollHips = doll->transform.Find("Hips");
    ASSERT_NE(dollHips, nullptr);
    EXPECT_LT(Vector3::Distance(dollHips->Position(), b->myAnimator->BoneTransform(HumanBone::Hips)->Position()), 0.01f);
    rig.Step();
    EXPECT_NEAR(dollHips->Object().GetComponent<rl::Rigidbody>()->Velocity().z, 40 / 3.6f, 2.0f);

    // Restart 2 s after the crash: the ragdoll goes, the rider is back, the hub clear.
    bool restarted = false;
    for (int i = 0; i < 150 && !restarted; ++i) {
        rig.Step();
        restarted = rig.hub->restartBike;
    }
    ASSERT_TRUE(restarted);
    rig.Step();
    rig.Step();
    EXPECT_EQ(b->ThrownRagdoll(), nullptr);
    EXPECT_EQ(rig.world->FindByName("char_ragDoll(Clone)"), nullptr);
    EXPECT_FALSE(b->ragdollLaunched);
    EXPECT_EQ(ShownMeshes(*b), meshes);
    rig.RunSeconds(2.5);  // the remaining restart pulses
    EXPECT_FALSE(rig.hub->crashed);
    EXPECT_FALSE(rig.controller->crashed);
    EXPECT_EQ(b->ThrownRagdoll(), nullptr);
    EXPECT_EQ(b->CrashCount(), 1);
    // Seated: the hips on the seat, over the bike.
    Vector3 local = rig.bike->transform.InverseTransformPoint(b->myAnimator->BoneTransform(HumanBone::Hips)->Position());
    EXPECT_NEAR(local.x, 0, 0.05f);
    EXPECT_NEAR(local.y, 0.8f, 0.06f);
}

TEST(RiderCrash, RagdollSettlesWithinThreeSecondsAndItsEnergyNeverGrows) {
    BikeRig rig;
    GroundForRagdolls(rig);
    BikerAnim* b = RiderOf(rig.bike);
    rig.RunSeconds(0.5);
    rig.SetForwardSpeed(30);
    rig.Step();
    b->createRagDoll();  // thrown without the bike's restart cycle
    SceneObject* doll = b->ThrownRagdoll();
    ASSERT_NE(doll, nullptr);
    rig.Step();
    double last = Energy(*doll), start = last;
    double worstRise = 0;
    for (int i = 0; i < 150; ++i) {
        rig.Step();
        double e = Energy(*doll);
        worstRise = std::max(worstRise, e - last);
        last = e;
    }
    std::printf("ragdoll energy %.1f J -> %.1f J, largest rise in a step %.3f J, fastest part %.3f m/s\n", start, last,
                worstRise, double(FastestBody(*doll)));
    EXPECT_LT(worstRise, 1.0);  // no joint ever pumps energy in (contacts may lift a part a little)
    EXPECT_LT(FastestBody(*doll), 0.1f);
    for (rl::Rigidbody* rb : doll->GetComponentsInChildren<rl::Rigidbody>()) {
        EXPECT_GT(rb->WorldCenterOfMass().y, -0.3f) << rb->Name();  // on the ground, not through it
        EXPECT_LT(rb->WorldCenterOfMass().y, 0.2f) << rb->Name();
        EXPECT_TRUE(rb->IsSleeping()) << rb->Name();  // lying still, not rocking on its colliders
    }
}

// Each rider removes its own ragdoll on its restart, even when another rider's is older.
TEST(RiderCrash, TwoRidersThrownAtOnceEachGetTheirOwnBack) {
    BikeRig rig;
    GroundForRagdolls(rig);
    SceneObject* other = rig.world->Instantiate(*rl::Resources::LoadTemplate("PlayerVehicles/Falcon600"), {6, 0.05f, 0}, {});
    rig.world->Frame(0.02);
    rig.RunSeconds(0.5);
    BikerAnim* a = RiderOf(other);  // its rider's update runs after the first bike's: its copy is the younger
    BikerAnim* b = RiderOf(rig.bike);
    auto* otherBody = other->GetComponent<rl::Rigidbody>();
    rig.SetAngles(0, 80);
    otherBody->SetRotation(rl::Quaternion::Euler(0, 0, 80));
    rig.Step();
    ASSERT_NE(a->ThrownRagdoll(), nullptr);
    ASSERT_NE(b->ThrownRagdoll(), nullptr);
    EXPECT_NE(a->ThrownRagdoll(), b->ThrownRagdoll());

    // Only the second bike restarts now: its rider's copy goes, the first rider's stays out.
    auto* hubA = other->GetComponent<Pelotan::controlHub>();
    hubA->restartBike = true;
    rig.Step();
    hubA->restartBike = false;
    rig.Step();
    EXPECT_EQ(a->ThrownRagdoll(), nullptr);
    EXPECT_FALSE(a->ragdollLaunched);
    ASSERT_NE(b->ThrownRagdoll(), nullptr);
    EXPECT_TRUE(b->ThrownRagdoll()->ActiveInHierarchy());
    EXPECT_GT(ShownMeshes(*a), 0);
    EXPECT_EQ(ShownMeshes(*b), 0);
    EXPECT_EQ(rig.world->FindByName("char_ragDoll(Clone)"), b->ThrownRagdoll());
}

// A rider thrown at race speed onto a road of thin triangles (as the tracks' roads are cut), in frames
// of several lengths: no part ever goes through the road, so none stays under it.
TEST(RiderCrash, AThrownRiderNeverPassesThroughAThinRoad) {
    for (double frame : {1 / 25.0, 1 / 144.0}) {
        BikeRig rig("Falcon600", /*withGround=*/false);
        SceneObject* road = rig.world->CreateObject("Road");
        road->SetLayer(Layer("Ground"));
        road->transform.SetPosition({0, -0.3f, 0});
        const rl::test::FlatGrid grid(60, 5);
        road->AddComponent<rl::MeshCollider>()->SetMesh(grid.vertices, grid.triangles);
        rl::Transform* tmpl = rl::Resources::LoadTemplate("OpponentVehicles/Falcon600")->transform.Find("char_ragDoll");
        ASSERT_NE(tmpl, nullptr);
        // Sideways, forwards and head first, from 30 to 160 km/h, some of them thrown down at the road.
        const struct {
            float speed, down;
        } throws[] = {{8, 0}, {14.5f, 0}, {20, 4}, {22, 5}, {26, 2}, {32, 0}, {38, 3}, {45, 6}};
        for (int k = 0; k < 8; ++k) {
            SceneObject* d = rig.world->Instantiate(tmpl->Object(), {0, 0.8f, -120},
                                                   rl::Quaternion::Euler(float(k) * 11 - 30, float(k) * 45, float(k % 3) * 35 - 35));
            d->SetActive(true);
            for (auto* rb : d->GetComponentsInChildren<rl::Rigidbody>()) {
                rb->SetVelocity({0, -throws[k].down, throws[k].speed});
                rb->SetAngularVelocity({2.0f - float(k % 4), 0, 1});
            }
            float lowest = 1;
            std::string where;
            for (double t = 0; t < 2.5; t += frame) {
                rig.world->Frame(frame);
                for (auto* s : d->GetComponentsInChildren<rl::SphereCollider>()) {
                    const float y = s->GetTransform().TransformPoint(s->center).y;
                    if (y < lowest) lowest = y, where = s->Name();
                }
            }
            EXPECT_GT(lowest, -0.3f) << "throw " << k << " at " << 1 / frame << " fps: " << where << " under the road";
            rig.world->DestroyImmediate(d);
        }
    }
}
