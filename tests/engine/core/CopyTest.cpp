/*
 * Checks what World::Instantiate carries over when it copies a tree of objects. The first test
 * builds three levels whose components refer to each other and to an object outside, then compares
 * the copy field by field: references into the tree must lead to the matching copies, and those
 * leading out must stay as they were. The second copies from one world into another at a given
 * pose under a parent. Holder supplies the fields, and its Describe table decides which of them
 * are copied.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/World.h"

using namespace rl;

namespace {

enum class Mood { Calm, Angry };
RL_ENUM_NAMES(Mood, "Calm", "Angry")

// References of every shape a component can hold, declared once.
class Holder : public Component {
    RL_COMPONENT(Holder)
public:
    float speed = 1;
    std::string label;
    Mood mood = Mood::Calm;
    Vector3 offset;
    Ref<SceneObject> object;
    Ref<Holder> component;
    std::vector<Ref<SceneObject>> many;
    int notDeclared = 0;

    // A field missing from this table is not copied. notDeclared is left out on purpose, so the
    // copy shows its initial value of 0 and not the 42 set in the original.
    static void Describe(FieldTable<Holder>& f) {
        f.Add("speed", &Holder::speed)
            .Add("label", &Holder::label)
            .Add("mood", &Holder::mood)
            .Add("offset", &Holder::offset)
            .Add("object", &Holder::object)
            .Add("component", &Holder::component)
            .Add("many", &Holder::many);
    }
};

TEST(Copy, ThreeLevelsReferencesInsideRepointedOutsideKept) {
    World world;
    SceneObject* outside = world.CreateObject("Outside");
    Holder* outsideHolder = outside->AddComponent<Holder>();

    SceneObject* root = world.CreateObject("X");
    SceneObject* mid = world.CreateObject("Mid", &root->transform);
    SceneObject* leaf = world.CreateObject("Leaf", &mid->transform);
    root->SetTag("Player");
    leaf->SetLayer(8);
    mid->transform.SetLocalPosition({1, 2, 3});
    Holder* hr = root->AddComponent<Holder>();
    Holder* hm = mid->AddComponent<Holder>();
    Holder* hl = leaf->AddComponent<Holder>();
    hr->object = leaf;                 // inside
    hr->component = hm;                // inside
    // One list mixes all three cases, so each element has to be resolved by itself, with the order
    // kept.
    hr->many = {mid, outside, root};   // inside, outside, the root itself
    hm->object = outside;              // outside
    hm->component = outsideHolder;     // outside
    hl->object = root;                 // inside, pointing up
    // A self reference can only be resolved to the new component, which must therefore exist
    // before the references are repointed.
    hl->component = hl;                // itself
    hl->speed = 7.5f;
    hl->label = "rear";
    hl->mood = Mood::Angry;
    hl->offset = {0, 0.5f, 0};
    hl->notDeclared = 42;

    SceneObject* copy = world.Instantiate(*root);
    ASSERT_NE(copy, root);
    // Only the root's name gains the suffix. The children keep theirs, so paths such as Mid/Leaf
    // work in the copy too.
    EXPECT_EQ(copy->Name(), "X(Clone)");
    Transform* cmid = copy->transform.Find("Mid");
    Transform* cleaf = copy->transform.Find("Mid/Leaf");
    ASSERT_TRUE(cmid && cleaf);
    EXPECT_EQ(cmid->Object().Name(), "Mid");
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(cleaf->Object().Layer(), 8);
    EXPECT_EQ(cmid->LocalPosition(), (Vector3{1, 2, 3}));

    Holder* cr = copy->GetComponent<Holder>();
    Holder* cm = cmid->Object().GetComponent<Holder>();
    Holder* cl = cleaf->Object().GetComponent<Holder>();
    EXPECT_EQ(cr->object.Get(), &cleaf->Object());
    EXPECT_EQ(cr->component.Get(), cm);
    ASSERT_EQ(cr->many.size(), 3u);
    EXPECT_EQ(cr->many[0].Get(), &cmid->Object());
    EXPECT_EQ(cr->many[1].Get(), outside);
    EXPECT_EQ(cr->many[2].Get(), copy);
    EXPECT_EQ(cm->object.Get(), outside);
    EXPECT_EQ(cm->component.Get(), outsideHolder);
    EXPECT_EQ(cl->object.Get(), copy);
    EXPECT_EQ(cl->component.Get(), cl);
    EXPECT_EQ(cl->speed, 7.5f);
    EXPECT_EQ(cl->label, "rear");
    EXPECT_EQ(cl->mood, Mood::Angry);
    EXPECT_EQ(cl->offset, (Vector3{0, 0.5f, 0}));
    EXPECT_EQ(cl->notDeclared, 0);  // only declared fields are data
    // The original is untouched.
    EXPECT_EQ(hr->object.Get(), leaf);
    // Repointing must write to the copy alone; the source components keep their references to the
    // original tree.
    EXPECT_EQ(hl->component.Get(), hl);

    // A reference to something destroyed reads empty in the copy as in the original.
    world.DestroyImmediate(outside);
    // The references that led outside are shared targets of both trees, so one destruction empties
    // them in both. The list keeps its length: element 1 reads empty while element 0 still leads
    // to the copied Mid.
    EXPECT_FALSE(cm->object);
    EXPECT_FALSE(cm->component);
    EXPECT_FALSE(hm->object);
    EXPECT_FALSE(cr->many[1]);
    EXPECT_TRUE(cr->many[0]);
}

TEST(Copy, FromADormantTemplateWorldAtAPoseAndUnderAParent) {
    World templates(true);
    SceneObject* t = templates.CreateObject("Bike");
    templates.CreateObject("Wheel", &t->transform)->transform.SetLocalPosition({0, 0, 1});
    World world;
    SceneObject* parent = world.CreateObject("Grid");
    parent->transform.SetPosition({100, 0, 0});
    Quaternion heading = Quaternion::Euler(0, 90, 0);
    // The position and heading are in world space, not relative to the parent. With the parent at
    // x = 100 the copy still stands at x = 10, which makes its local x -90.
    SceneObject* copy = world.Instantiate(*t, {10, 1, 0}, heading, &parent->transform);
    EXPECT_EQ(copy->transform.Parent(), &parent->transform);
    Vector3 p = copy->transform.Position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 1, 1e-4f);
    Vector3 wheel = copy->transform.Find("Wheel")->Position();
    // A turn of 90 degrees about Y takes +Z to +X, so the wheel's local offset (0, 0, 1) becomes
    // (1, 0, 0), and 10 + 1 = 11.
    EXPECT_NEAR(wheel.x, 11, 1e-4f);  // the wheel ahead of the bike, now facing +X
    EXPECT_NEAR(wheel.z, 0, 1e-4f);
    // The template world keeps just its bike and wheel. The target world holds the grid, the
    // copied bike and the copied wheel.
    EXPECT_EQ(templates.ObjectCount(), 2u);
    EXPECT_EQ(world.ObjectCount(), 3u);
}

}  // namespace
