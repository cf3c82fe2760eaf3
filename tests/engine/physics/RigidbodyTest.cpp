/*
 * Runs bodies through a fixture world and compares their motion with numbers worked out by hand. A
 * test places bodies, mostly with Box, advances the fixed 0.02 s physics step through Steps or
 * Frame, then reads poses, velocities or mass data back. Many tests run a step before they write a
 * velocity, so that the write lands on a body already in the simulation. The last tests turn to
 * sleeping groups and to landings on triangle meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/physics/BodyJoint.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace rl::test {
namespace {

using RigidbodyTest = PhysicsTest;

// halfHeight sizes nothing: it is the height above ground at which the centre must settle, so it
// has to agree with the default size of the collider that shape selects.
struct RestCase {
    const char* name;
    int shape;  // 0 box, 1 sphere, 2 capsule
    float halfHeight;
    float mass;
};

TEST_F(RigidbodyTest, FallingShapesComeToRestOnTheGround) {
    const RestCase cases[] = {{"box", 0, 0.5f, 1}, {"heavy box", 0, 0.5f, 500}, {"sphere", 1, 0.5f, 2}, {"capsule lying along x", 2, 0.5f, 70}};
    Ground(0);
    std::vector<Rigidbody*> bodies;
    float x = -15;
    for (const RestCase& c : cases) {
        SceneObject* o = world.CreateObject(c.name);
        o->transform.SetPosition({x += 6, 3, 0});
        if (c.shape == 0) o->AddComponent<BoxCollider>();
        if (c.shape == 1) o->AddComponent<SphereCollider>();
        if (c.shape == 2) o->AddComponent<CapsuleCollider>()->direction = 0;
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->mass = c.mass;
        bodies.push_back(rb);
    }
    // 25 steps are 0.5 s, in which free fall covers about 1.28 m: from 3 down to 1.72, below the
    // 2.5 limit and still clear of the ground.
    Steps(25);
    for (Rigidbody* rb : bodies) EXPECT_LT(rb->Position().y, 3.0f - 0.5f) << rb->Name() << " falls";
    Steps(200);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(bodies[i]->GetTransform().Position().y, cases[i].halfHeight, 0.03f);
        if (cases[i].shape != 0) continue;  // round shapes may keep rolling: nothing brakes a roll
        EXPECT_LT(bodies[i]->Velocity().Magnitude(), 0.01f);
        EXPECT_LT(bodies[i]->AngularVelocity().Magnitude(), 0.01f);
    }
}

TEST_F(RigidbodyTest, FreeFallFollowsGravityExactlyPerStep) {
    Rigidbody* rb = Box("b", {0, 100, 0});
    rb->angularDrag = 0;
    Steps(10);
    // Ten steps of 0.02 s give -1.962 m/s. The 55 in the position check is 1 + 2 + ... + 10, since
    // step n moves the body n times as far as the first; the fall comes to about 0.216 m.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.2f, 1e-4f);
    // Semi-implicit Euler: each step adds v·dt after the velocity update.
    EXPECT_NEAR(rb->Position().y, 100 - 9.81f * 0.02f * 0.02f * 55, 1e-3f);
}

// A step multiplies a velocity by 1 - drag · 0.02, but by no less than zero. Drag 10 gives 0.8;
// drag 60 would give -0.2 and counts as 0, so heavy drag stops a body without turning it round.
struct DragCase {
    float drag, angularDrag;
    float linearFactor, angularFactor;  // expected per step
};

TEST_F(RigidbodyTest, DragAndAngularDragUseTheClampedLinearFactorEveryStep) {
    const DragCase cases[] = {
        {0, 0, 1, 1}, {1, 0.05f, 0.98f, 0.999f}, {10, 40, 0.8f, 0.2f}, {60, 50, 0, 0}, {49.9f, 100, 0.002f, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "drag " << c.drag << " angular " << c.angularDrag);
        World w;
        w.MakeCurrent();
        SceneObject* o = w.CreateObject("b");
        o->AddComponent<BoxCollider>();
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->drag = c.drag;
        rb->angularDrag = c.angularDrag;
        rb->maxAngularVelocity = 100;
        w.Frame(0);
        rb->SetVelocity({3, 0, 0});
        rb->SetAngularVelocity({0, 2, 0});
        // The expected values decay beside the body: with drag 10 the speed goes 3, 2.4, 1.92,
        // 1.536.
        float v = 3, a = 2;
        for (int step = 0; step < 3; ++step) {
            w.Frame(0.02);
            v *= c.linearFactor;
            a *= c.angularFactor;
            EXPECT_NEAR(rb->Velocity().x, v, 1e-4f) << "step " << step;
            EXPECT_NEAR(rb->AngularVelocity().y, a, 1e-4f) << "step " << step;
        }
        // The fixture's world becomes current again before w is destroyed at the end of this pass,
        // so no dead world is left as the current one.
        world.MakeCurrent();
    }
}

TEST_F(RigidbodyTest, AngularSpeedIsClampedBeforeEachStep) {
    Rigidbody* rb = Box("b", {0, 10, 0});
    rb->useGravity = false;
    rb->angularDrag = 0;
    Steps(1);
    // No limit has been set yet, so the 7 expected below is the default, and 20 rad/s is cut to it
    // within one step. Under a limit of 50 the same 20 passes unchanged.
    rb->SetAngularVelocity({0, 20, 0});
    Steps(1);
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 7.0f, 1e-3f);
    rb->maxAngularVelocity = 50;
    rb->SetAngularVelocity({0, 20, 0});
    Steps(1);
    EXPECT_NEAR(rb->AngularVelocity().Magnitude(), 20.0f, 1e-3f);
}

TEST_F(RigidbodyTest, CentreOfMassAndInertiaComeFromTheSolidChildColliders) {
    SceneObject* root = world.CreateObject("root");
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    // The two equal cubes share this evenly, 1 kg each. If the trigger at x = 5 counted as a third
    // cube, the centre would lie at 5/3 instead of 0.
    rb->mass = 2;
    SceneObject* a = world.CreateObject("a", &root->transform);
    a->transform.SetLocalPosition({-1, 0, 0});
    a->AddComponent<BoxCollider>();
    SceneObject* b = world.CreateObject("b", &root->transform);
    b->transform.SetLocalPosition({1, 0, 0});
    b->AddComponent<BoxCollider>();
    SceneObject* t = world.CreateObject("trigger", &root->transform);
    t->transform.SetLocalPosition({5, 0, 0});
    t->AddComponent<BoxCollider>()->isTrigger = true;  // triggers weigh nothing
    physics.Sync();
    EXPECT_NEAR(rb->CenterOfMass().x, 0, 1e-5f);
    // Two unit cubes of 1 kg at ±1 on x: I = 2·(1/6) + shifts of 1·1² on y and z.
    Vector3 I = rb->InertiaTensor();
    EXPECT_NEAR(I.x, 2.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(I.y, 2.0f / 6.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(I.z, 2.0f / 6.0f + 2.0f, 1e-4f);

    // Moving the centre while the tensor is automatic recomputes it about the new centre.
    rb->SetCenterOfMass({1, 0, 0});
    // The cubes now lie 2 m and 0 m from the centre, which adds 1·2² + 0 = 4 to their own 1/3.
    EXPECT_NEAR(rb->InertiaTensor().y, 2.0f / 6.0f + 4.0f, 1e-4f);
    // A custom centre stays put when colliders change.
    b->transform.SetLocalPosition({3, 0, 0});
    Steps(1);
    EXPECT_EQ(rb->CenterOfMass().x, 1.0f);
}

TEST_F(RigidbodyTest, AWrittenTensorSurvivesCentreOfMassMoves) {
    Rigidbody* rb = Box("b", {0, 5, 0}, {1, 2, 3}, 10);
    physics.Sync();
    Vector3 saved = rb->InertiaTensor();
    rb->SetCenterOfMass({0, -0.5f, 0.2f});
    // This write ends the automatic mode. Neither the next centre move nor the new collider size
    // may touch the tensor, though both would change a derived one.
    rb->SetInertiaTensor(saved);
    rb->SetCenterOfMass({0, -0.8f, 0});
    rb->GetComponent<BoxCollider>()->size = {4, 4, 4};
    Steps(3);
    EXPECT_EQ(rb->InertiaTensor(), saved);
    EXPECT_EQ(rb->CenterOfMass(), Vector3(0, -0.8f, 0));
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsDocumented) {
    struct ModeCase {
        ForceMode mode;
        float expectedVelocity;  // after one step with 10 units along x on a 2 kg body
    } cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f}, {ForceMode::Acceleration, 10 * 0.02f},
                 {ForceMode::Impulse, 10.0f / 2}, {ForceMode::VelocityChange, 10}};
    // One step gives 0.1, 0.2, 5 and 10 m/s: Force divides by mass and multiplies by time,
    // Acceleration only multiplies by time, Impulse only divides by mass, VelocityChange does
    // neither.
    for (auto& c : cases) {
        Rigidbody* rb = Box("b", {0, 50, 0}, {1, 1, 1}, 2);
        rb->useGravity = false;
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity, 1e-5f) << int(c.mode);
        // The next case puts its box at the same spot, where the two would otherwise overlap and
        // push each other apart.
        world.DestroyImmediate(&rb->Object());
    }
}

TEST_F(RigidbodyTest, ForceAtAPointAlsoTurnsTheBody) {
    Rigidbody* rb = Box("b", {0, 50, 0}, {1, 1, 1}, 6);  // I = 1 about every axis
    rb->useGravity = false;
    rb->angularDrag = 0;
    Steps(1);
    // An impulse acts at once, so both velocities are read without another step. The 1 m lever
    // gives a spin of 10/I = 10 rad/s; a step in between would cut that to the default limit of 7.
    rb->AddForceAtPosition({0, 0, 10}, rb->WorldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().z, 10.0f / 6, 1e-5f);
    // (1,0,0) × (0,0,10) = (0,-10,0): a push forward on the right side turns the nose left.
    EXPECT_NEAR(rb->AngularVelocity().y, -10.0f, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Ground(0);
    Rigidbody* rb = Box("b", {0, 0.5f, 0}, {1, 1, 1}, 1);
    rb->constraints.freezePositionX = true;
    rb->constraints.freezeRotationY = true;
    rb->angularDrag = 0;
    Steps(2);
    rb->SetVelocity({5, 0, 0});
    rb->SetAngularVelocity({0, 3, 0});
    rb->AddTorque({0, 100, 0}, ForceMode::Impulse);
    Steps(10);
    EXPECT_NEAR(rb->Position().x, 0, 1e-4f);
    EXPECT_NEAR(rb->AngularVelocity().y, 0, 1e-4f);
}

TEST_F(RigidbodyTest, SettingThePoseTeleportsAndKeepsVelocity) {
    Rigidbody* rb = Box("b", {0, 50, 0});
    rb->useGravity = false;
    Steps(1);
    rb->SetVelocity({1, 0, 0});
    rb->SetPosition({10, 20, 30});
    EXPECT_EQ(rb->GetTransform().Position(), Vector3(10, 20, 30));
    Steps(1);
    // The velocity outlives the teleport: 10 + 1 m/s · 0.02 s = 10.02. The transform write below
    // works alike, ending at -5 + 0.02.
    EXPECT_NEAR(rb->Position().x, 10.02f, 1e-4f);
    // A transform write by game code between steps also reaches the body.
    rb->GetTransform().SetPosition({-5, 20, 0});
    Steps(1);
    EXPECT_NEAR(rb->Position().x, -4.98f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1, 1e-5f);
}

TEST_F(RigidbodyTest, AKinematicMoveSweepsAndPushesADynamicBody) {
    Ground(0);
    Rigidbody* pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1);
    pusher->isKinematic = true;
    Rigidbody* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Steps(5);
    for (int i = 0; i < 50; ++i) {
        // Each move is carried out by the step after it. 50 moves of 0.05 m take the pusher from
        // -2 to 0.5, touching the box after about 20. The half widths then put the box near 1.5,
        // so the 1.2 below leaves some room.
        pusher->MovePosition(pusher->Position() + Vector3{0.05f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->Position().x, 0.5f, 1e-4f);
    EXPECT_GT(box->Position().x, 1.2f);
    EXPECT_NEAR(pusher->Position().y, 0.5f, 1e-5f);  // no gravity on a kinematic body
}

TEST_F(RigidbodyTest, KinematicBodiesReportWrittenVelocityWithoutMovingAndStartStillWhenSwitched) {
    Rigidbody* rb = Box("b", {0, 50, 0});
    rb->useGravity = false;
    Steps(1);
    rb->SetVelocity({3, 0, 0});
    // The switch comes before any step has used the 3 m/s, so the body neither moves by it nor
    // reports it afterwards.
    rb->isKinematic = true;
    Steps(1);
    EXPECT_EQ(rb->Velocity(), Vector3::Zero()) << "switched to kinematic: still";
    rb->SetVelocity({4, 0, 0});
    rb->SetAngularVelocity({0, 1, 0});
    Steps(3);
    EXPECT_EQ(rb->Velocity(), Vector3(4, 0, 0)) << "reported as written";
    EXPECT_EQ(rb->AngularVelocity(), Vector3(0, 1, 0));
    EXPECT_NEAR(rb->Position().x, 0, 1e-6f) << "but only moves and pose writes move it";
    EXPECT_EQ(rb->Rotation(), Quaternion::Identity());
    // Going back to dynamic drops the 4 m/s that was only reported: the body starts from rest and
    // needs a new write to move.
    rb->isKinematic = false;
    Steps(1);
    EXPECT_EQ(rb->Velocity(), Vector3::Zero());
    rb->SetVelocity({0, 0, 2});
    Steps(1);
    EXPECT_NEAR(rb->Velocity().z, 2, 1e-5f);
}

TEST_F(RigidbodyTest, InterpolatedBodiesShowABlendBetweenStepsAndSimulateOnTheRealPose) {
    // Records x as seen from the two callbacks. OnPhysicsStep runs before the step moves the body
    // and must see the simulated pose; OnUpdate runs after the frame's steps and sees the blended
    // one.
    struct Probe : Component {
        RL_COMPONENT(Probe)
    public:
        Rigidbody* rb = nullptr;
        std::vector<float> stepSeen, frameSeen;
        void OnPhysicsStep() override { stepSeen.push_back(GetTransform().Position().x); }
        void OnUpdate() override { frameSeen.push_back(GetTransform().Position().x); }
    };
    Rigidbody* rb = Box("b", {0, 50, 0});
    rb->useGravity = false;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    Probe* probe = rb->Object().AddComponent<Probe>();
    // A frame of zero length runs no physics step, so the single step counted below belongs to the
    // next frame.
    world.Frame(0);
    rb->SetVelocity({1, 0, 0});
    world.Frame(0.03);  // one step (to 0.02), then 0.01 s into the next
    ASSERT_EQ(probe->stepSeen.size(), 1u);
    EXPECT_NEAR(probe->stepSeen[0], 0, 1e-6f);
    EXPECT_NEAR(rb->Position().x, 0.02f, 1e-6f);
    // α = 0.5 between the pose before (0) and after (0.02) the last step.
    EXPECT_NEAR(probe->frameSeen.back(), 0.01f, 1e-5f);
    // The clock now stands at 0.05 s: 0.01 s is left over after the step to 0.04, so the shown
    // position is halfway between 0.02 and 0.04. A step starting from the shown 0.01 would record
    // that instead of 0.02.
    world.Frame(0.02);  // step to 0.04; the step sees the simulated pose, not the blend
    EXPECT_NEAR(probe->stepSeen.back(), 0.02f, 1e-6f);
    EXPECT_NEAR(probe->frameSeen.back(), 0.03f, 1e-5f);
}

// A body that may rest drops out of the simulation once it and its group stay slow; whatever code
// does to it, or a body landing on its group, brings it back.
TEST_F(RigidbodyTest, RestingBodiesSleepUntilSomethingMovesThem) {
    enum Wake { Velocity, Force, Teleport, Landing, Call, JoinedPush };
    const struct {
        const char* name;
        Wake wake;
    } cases[] = {{"velocity", Velocity}, {"force", Force}, {"teleport", Teleport},
                 {"a box landing on it", Landing}, {"WakeUp", Call}, {"its joined partner pushed", JoinedPush}};
    Ground(0);
    // Its restSpeed stays at the default, which keeps it awake on the ground where the others fall
    // asleep.
    Rigidbody* never = Box("never", {-6, 0.5f, 0});
    std::vector<Rigidbody*> bodies, partners;
    float x = 0;
    for (const auto& c : cases) {
        Rigidbody* rb = Box(c.name, {x += 4, 0.5f, 0});
        rb->restSpeed = 0.1f;
        bodies.push_back(rb);
        Rigidbody* partner = nullptr;
        if (c.wake == JoinedPush) {
            // Centres 1.5 m apart leave a 0.5 m gap, so a push on the partner reaches the body
            // through the joint and not by contact.
            partner = Box("partner", {x, 0.5f, 1.5f});
            partner->restSpeed = 0.1f;
            auto* j = partner->Object().AddComponent<BodyJoint>();
            j->connectedBody = rb;
        }
        partners.push_back(partner);
    }
    Steps(100);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(bodies[i]->IsSleeping());
        if (partners[i]) {
            EXPECT_TRUE(partners[i]->IsSleeping());
        }
    }
    EXPECT_FALSE(never->IsSleeping());
    // Compared exactly further down: a sleeping body is out of the simulation, so not even
    // rounding drift may show.
    std::vector<Vector3> rested;
    for (Rigidbody* rb : bodies) rested.push_back(rb->Position());
    Steps(20);
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i]->Position(), rested[i]) << cases[i].name << ": a resting body does not move at all";
        EXPECT_EQ(bodies[i]->Velocity(), Vector3::Zero()) << cases[i].name;
    }

    Rigidbody* dropped = nullptr;
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody* rb = bodies[i];
        switch (cases[i].wake) {
            case Velocity: rb->SetVelocity({0, 0, 2}); break;
            case Force: rb->AddForce({0, 0, 200}); break;
            case Teleport: rb->SetPosition(rb->Position() + Vector3{0, 1, 0}); break;
            // Centres 1.1 m apart leave 0.1 m to fall, which takes about 0.14 s, inside the ten
            // steps below. At rest on the box its centre would be at 1.5.
            case Landing: dropped = Box("dropped", rb->Position() + Vector3{0, 1.1f, 0}); break;
            case Call: rb->WakeUp(); break;
            case JoinedPush: partners[i]->SetVelocity({0, 0, 3}); break;
        }
    }
    Steps(10);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].wake == Call) {
            EXPECT_FALSE(bodies[i]->IsSleeping());
            EXPECT_EQ(bodies[i]->Position().x, rested[i].x);  // woken, with nothing to do
            continue;
        }
        if (cases[i].wake == Landing) {
            EXPECT_FALSE(bodies[i]->IsSleeping());
            continue;
        }
        EXPECT_GT(Vector3::Distance(bodies[i]->Position(), rested[i]), 0.01f) << "moved again";
    }
    ASSERT_NE(dropped, nullptr);
    EXPECT_GT(dropped->Position().y, 1.4f) << "landed on the resting box, not through it";
    Steps(150);
    for (size_t i = 0; i < bodies.size(); ++i)  // a body that never rests keeps what it lies on awake
        EXPECT_EQ(bodies[i]->IsSleeping(), cases[i].wake != Landing) << cases[i].name << ": rests again";
}

// Bodies over a mesh skip Bullet's contact pass while nothing of the mesh is near them: a box
// dropped onto a turned, shifted mesh (and one hovering just clear of it) must still meet it exactly
// where it is.
TEST_F(RigidbodyTest, BoxesMeetAMeshWhereverItLies) {
    SceneObject* ground = world.CreateObject("MeshGround");
    ground->SetLayer(Layer("Ground"));
    ground->transform.SetPositionAndRotation({30, -2, -10}, Quaternion::Euler(0, 35, 0));
    std::vector<Vector3> v;
    std::vector<int> t;
    const int n = 40;
    for (int z = 0; z <= n; ++z)
        for (int xi = 0; xi <= n; ++xi) v.push_back({float(xi) * 4 - 80, 0, float(z) * 4 - 80});
    for (int z = 0; z < n; ++z)
        for (int xi = 0; xi < n; ++xi) {
            // With 41 vertices in a row, z = 1 and xi = 0 give a = 41, b = 42, c = 82, d = 83.
            // Both triangles are wound so that the cross product of their edges points up;
            // swapping two indices would turn a normal down.
            int a = z * (n + 1) + xi, b = a + 1, c = a + n + 1, d = c + 1;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
    ground->AddComponent<MeshCollider>()->SetMesh(v, t);
    std::vector<Rigidbody*> drops;
    // The last box starts 0.9 m over the plane at -2. Half the diagonal of a unit cube is 0.866,
    // so it clears the mesh however it is turned.
    for (Vector3 at : {Vector3{30, 1, -10}, Vector3{60, 3, 20}, Vector3{-20, 0.5f, -50}, Vector3{80, -1.1f, -40}}) {
        Rigidbody* rb = Box("drop", at);
        rb->Object().transform.SetRotation(Quaternion::Euler(20, 10, 30));
        drops.push_back(rb);
    }
    Steps(150);
    for (Rigidbody* rb : drops) {
        const float y = rb->Position().y;
        // The centre is 0.5 over the plane when the box lies flat and 0.866 when it stands on a
        // corner, so 0.45 to 0.9 covers any resting pose.
        EXPECT_GT(y, -2.0f + 0.45f) << "on the mesh, not through it";
        EXPECT_LT(y, -2.0f + 0.9f);
        EXPECT_LT(rb->Velocity().Magnitude(), 0.05f);
    }
}

// On a hilly mesh (its bounds far taller than a body) the contact pass still meets every body that
// comes near a triangle: single boxes and a body of two boxes land on the slopes and stay there.
TEST_F(RigidbodyTest, BodiesLandOnAHillyMeshWhereverTheyFall) {
    SceneObject* hills = world.CreateObject("Hills");
    hills->SetLayer(Layer("Ground"));
    std::vector<Vector3> v;
    std::vector<int> t;
    const int n = 40;
    for (int z = 0; z <= n; ++z)
        for (int xi = 0; xi <= n; ++xi) {
            float x = float(xi) * 4 - 80, zz = float(z) * 4 - 80;
            v.push_back({x, 1.5f * std::sin(x / 20) + 1.5f * std::cos(zz / 17), zz});
        }
    for (int z = 0; z < n; ++z)
        for (int xi = 0; xi < n; ++xi) {
            int a = z * (n + 1) + xi, b = a + 1, c = a + n + 1, d = c + 1;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
    hills->AddComponent<MeshCollider>()->SetMesh(v, t);
    auto above = [&](float x, float z) {  // a metre over the surface: no fall fast enough to pass through
        RaycastHit hit;
        // EXPECT and not ASSERT: a failing gtest ASSERT does a plain return, which does not
        // compile in a lambda that returns a value.
        EXPECT_TRUE(Physics::Raycast({x, 20, z}, {0, -1, 0}, hit, 40));
        return Vector3{x, hit.point.y + 1, z};
    };
    std::vector<Rigidbody*> drops;
    // The ray is cast before Box creates the body, so it meets the ground and not the box being
    // placed.
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {31.0f, 40.0f}, {-47.0f, -12.0f}, {66.0f, -70.0f}}) drops.push_back(Box("drop", above(x, z)));
    SceneObject* pair = world.CreateObject("pair");
    pair->transform.SetPosition(above(-20, 55));
    // Boxes 1 m wide at ±0.6 leave a 0.2 m gap in the middle, so the body's centre lies in empty
    // space. The one Rigidbody on the parent gathers both.
    for (float side : {-0.6f, 0.6f}) {
        SceneObject* half = world.CreateObject("half", &pair->transform);
        half->transform.SetLocalPosition({side, 0, 0});
        half->AddComponent<BoxCollider>()->size = {1, 0.5f, 1};
    }
    drops.push_back(pair->AddComponent<Rigidbody>());
    Steps(150);
    for (Rigidbody* rb : drops) {
        const Vector3 p = rb->Position();
        RaycastHit below;
        SCOPED_TRACE(rb->Object().Name());
        // The ray comes down through the body, so without the layer mask it would hit the body
        // before the ground.
        ASSERT_TRUE(Physics::Raycast({p.x, 20, p.z}, {0, -1, 0}, below, 40, 1u << Layer("Ground")));
        EXPECT_GT(p.y - below.point.y, 0.15f) << "on the mesh, not through it ";
        EXPECT_LT(p.y - below.point.y, 0.9f);
    }
}

}  // namespace
}  // namespace rl::test
