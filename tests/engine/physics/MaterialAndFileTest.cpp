/*
 * Checks how material friction is combined and copied per collider, and how scene text fills the
 * fields of physics components. Each test gets a fresh world from the fixture, sets its fields
 * first, then calls Steps to let the simulation act on them before it reads positions or
 * attachments.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace rl::test {
namespace {

using MaterialTest = PhysicsTest;

// The four modes give stopping distances of about 1.36, 2.04, 2.55 and 1.02 m, far enough apart
// that an 8% tolerance cannot confuse them. Only the box's material sets a mode; the ground's
// keeps its default, so the box's choice has to win.
TEST_F(MaterialTest, CombinedFrictionSetsHowFarABoxSlides) {
    struct Case {
        float boxFriction, groundFriction;
        PhysicsMaterialCombine mode;
        float expectedMu;
    } cases[] = {{0.4f, 0.8f, PhysicsMaterialCombine::Average, 0.6f}, {0.4f, 0.8f, PhysicsMaterialCombine::Minimum, 0.4f},
                 {0.4f, 0.8f, PhysicsMaterialCombine::Multiply, 0.32f}, {0.4f, 0.8f, PhysicsMaterialCombine::Maximum, 0.8f}};
    SceneObject* ground = Ground(0);
    ground->GetComponent<BoxCollider>()->sharedMaterial = PhysicsMaterial::Make("Tarmac", 0.8f, 0.8f);
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody* box = Box("box", {0, 0.5f, 0});
        box->angularDrag = 0;
        auto m = PhysicsMaterial::Make("Rubber", c.boxFriction, c.boxFriction);
        m->frictionCombine = c.mode;
        box->GetComponent<BoxCollider>()->sharedMaterial = m;
        // Lets the box settle on the ground before it is pushed. The 150 steps after the push are
        // 3 s, while even the most slippery case stops in 4 / (0.32 * 9.81), about 1.3 s.
        Steps(20);
        box->SetVelocity({4, 0, 0});
        Steps(150);
        // Sliding from 4 m/s stops after v²/(2·μ·g).
        float expected = 16 / (2 * c.expectedMu * 9.81f);
        EXPECT_NEAR(box->Position().x, expected, expected * 0.08f);
        // Without this the stopped box would stay in the path of the next one, which starts from
        // the same spot.
        world.DestroyImmediate(&box->Object());
    }
}

TEST_F(MaterialTest, ThePerObjectAccessorMakesANamedInstanceOnce) {
    Rigidbody* a = Box("a", {0, 5, 0});
    Rigidbody* b = Box("b", {3, 5, 0});
    auto asphalt = PhysicsMaterial::Make("Asphalt", 0.9f, 0.9f);
    auto* ca = a->GetComponent<BoxCollider>();
    auto* cb = b->GetComponent<BoxCollider>();
    ca->sharedMaterial = cb->sharedMaterial = asphalt;
    // The first call clones the shared material, puts the clone into this collider's
    // sharedMaterial and returns it; cb still points at the original.
    PhysicsMaterial& own = ca->Material();
    EXPECT_EQ(own.name, "Asphalt (Instance)");
    own.dynamicFriction = 0.1f;
    EXPECT_EQ(&ca->Material(), &own) << "made once";
    EXPECT_EQ(ca->sharedMaterial.get(), &own);
    EXPECT_EQ(cb->sharedMaterial->dynamicFriction, 0.9f) << "the shared one is untouched";
    EXPECT_EQ(cb->sharedMaterial->name, "Asphalt");
    SceneObject* copy = world.Instantiate(a->Object());
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->Material().name, "Asphalt (Instance)") << "no double suffix";
}

TEST_F(MaterialTest, BodiesAndWheelsLoadFromSceneFilesThroughTheirFields) {
    RegisterEngineComponents();
    const char* text = R"({"objects": [{"id": 1, "name": "Bike", "layer": "Racer", "position": [0, 0.65, 0],
      "components": [
        {"type": "Rigidbody", "id": 2, "fields": {"mass": 180, "drag": 0.01, "interpolation": "Interpolate",
           "constraints": {"freezeRotationZ": true}, "maxAngularVelocity": 2}},
        {"type": "BoxCollider", "id": 3, "fields": {"size": [0.4, 0.6, 1.6],
           "material": {"name": "Bodywork", "dynamicFriction": 0.3, "frictionCombine": "Minimum"}}}],
      "children": [{"id": 4, "name": "coll_front_wheel", "position": [0, 0, 0.7],
        "components": [{"type": "WheelCollider", "id": 5, "fields": {"radius": 0.31, "mass": 150,
          "suspensionSpring": {"spring": 60000, "damper": 4500}, "sidewaysFriction": {"stiffness": 0.8}}}]}]}]})";
    auto result = SceneFile::LoadSceneText(world, text, "bike.json");
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0]);
    SceneObject* bike = world.FindByName("Bike");
    ASSERT_NE(bike, nullptr);
    auto* rb = bike->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 180);
    EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_TRUE(rb->constraints.freezeRotationZ);
    // The "material" key in the text fills the sharedMaterial field.
    EXPECT_EQ(bike->GetComponent<BoxCollider>()->sharedMaterial->frictionCombine, PhysicsMaterialCombine::Minimum);
    auto* wheel = world.FindByName("coll_front_wheel")->GetComponent<WheelCollider>();
    EXPECT_EQ(wheel->suspensionSpring.spring, 60000);
    EXPECT_EQ(wheel->suspensionSpring.targetPosition, 0.5f) << "unnamed fields keep their defaults";
    EXPECT_EQ(wheel->sidewaysFriction.stiffness, 0.8f);
    EXPECT_EQ(wheel->sidewaysFriction.extremumSlip, 0.2f);
    // The wheel sits on a child object without a Rigidbody of its own, so after a step it must
    // belong to the bike's body and add no second one.
    Steps(1);
    EXPECT_EQ(wheel->AttachedRigidbody(), rb);
    EXPECT_EQ(physics.BodyCount(), 1u);
}

}  // namespace
}  // namespace rl::test
