/*
 * Checks when destroyed objects and components disappear, and what the searches return before and
 * after. Destroy only marks its target, which stays visible until the pass at the end of a frame,
 * while DestroyImmediate removes it from queries at once. References must read empty from then on.
 * The Find tests cover names, tags, component types, interfaces and the object tree, and repeat
 * searches after changes so that remembered results have to follow. Recorder supplies a journal of
 * component calls.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Recorder.h"

using namespace rl;
using test::Lines;
using test::Recorder;
using test::TakeJournal;

namespace {

// Destroys its target in the per-frame call and looks it up by name in the late call.
class Finder : public Component {
    RL_COMPONENT(Finder)
public:
    SceneObject* victim = nullptr;
    std::string lookFor;
    // One entry per frame, in order, so the index tells which frame a lookup belongs to.
    std::vector<bool> foundInLate;
    void OnUpdate() override {
        if (victim) GetWorld().Destroy(victim);
        // Cleared so that the destruction is asked for once and the pointer is not used after the
        // object is gone.
        victim = nullptr;
    }
    void OnLateUpdate() override { foundInLate.push_back(GetWorld().FindByName(lookFor) != nullptr); }
};

TEST(Destroy, MarkedInAnUpdateStillFoundInThatFramesLateUpdateGoneNextFrame) {
    World world;
    SceneObject* bike = world.CreateObject("Bike");
    Ref<SceneObject> ref(bike);
    Finder* f = world.CreateObject("Finder")->AddComponent<Finder>();
    f->lookFor = "Bike";
    world.Frame(0);
    f->victim = bike;
    world.Frame(0.02);
    world.Frame(0.02);
    // The first frame has no victim, the second marks the bike before its late call and still
    // finds it, and the third comes after the destroy pass.
    EXPECT_EQ(f->foundInLate, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(world.FindByName("Bike"), nullptr);
}

// The delay counts in game time. Twenty frames of 0.1 s at time scale 0 use up none of it,
// although 2 s of real time would be well past both delays.
TEST(Destroy, AfterADelayAtTheEndOfTheFirstFrameAtOrAfterItAndNeverWhilePaused) {
    World world;
    SceneObject* a = world.CreateObject("A");
    Recorder* r = a->AddComponent<Recorder>();
    // Keeps the frame calls out of the journal, so the last check sees only the two entries of the
    // removal.
    r->recordFrames = false;
    SceneObject* b = world.CreateObject("B");
    Ref<SceneObject> ra(a), rb(b);
    world.Frame(0);
    world.Destroy(a, 0.5f);
    world.Destroy(b, 0.3f);
    world.time.SetTimeScale(0);
    for (int i = 0; i < 20; ++i) world.Frame(0.1);
    EXPECT_TRUE(ra && rb);
    world.time.SetTimeScale(1);
    for (int i = 0; i < 3; ++i) world.Frame(0.1);  // t = 0.3
    EXPECT_FALSE(rb);
    EXPECT_TRUE(ra);
    world.Frame(0.1);
    EXPECT_TRUE(ra);
    // Empties the journal of what was recorded up to now; the comparison below then covers a
    // single frame.
    TakeJournal();
    world.Frame(0.1);  // t = 0.5
    EXPECT_FALSE(ra);
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Disable", "A#0:Destroyed"}));
}

TEST(Destroy, ReferencesReadEmptyAndStayEmptyWhenTheSlotIsReused) {
    World world;
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* child = world.CreateObject("Child", &parent->transform);
    Recorder* comp = child->AddComponent<Recorder>();
    Ref<SceneObject> rp(parent), rc(child);
    Ref<Recorder> rcomp(comp);
    // A reference to a derived component converts to one of its base and must turn empty together
    // with it.
    Ref<Component> asBase(rcomp);
    EXPECT_EQ(asBase.Get(), comp);
    world.DestroyImmediate(parent);  // takes its descendants with it
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rcomp);
    EXPECT_EQ(rcomp.Get(), nullptr);
    EXPECT_FALSE(asBase);
    // New objects and components may take over the places just freed. A reference that remembered
    // only the place would now lead to one of them.
    for (int i = 0; i < 10; ++i) world.CreateObject("New")->AddComponent<Recorder>();
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rcomp);
    Ref<SceneObject> never;
    EXPECT_FALSE(never);
}

TEST(Destroy, AComponentAloneLeavesItsObject) {
    World world;
    SceneObject* a = world.CreateObject("A");
    Recorder* first = a->AddComponent<Recorder>();
    a->AddComponent<Recorder>();
    world.Frame(0);
    world.Destroy(first);
    EXPECT_EQ(a->GetComponent<Recorder>(), first);  // still there until the frame ends
    world.Frame(0.02);
    // The object survives with its second component, which also becomes the answer of
    // GetComponent.
    ASSERT_EQ(a->Components().size(), 1u);
    EXPECT_NE(a->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(a->GetComponent<Recorder>(), first);
}

// Adds a component to its own object while that object is being removed.
class LastWish : public Component {
    RL_COMPONENT(LastWish)
public:
    // Eight additions make the component list grow while the same object is being removed, so the
    // removal cannot rely on the list staying as it was when it started.
    void OnDisable() override {
        for (int i = 0; i < 8; ++i) Object().AddComponent<Recorder>();
    }
};

TEST(Destroy, AtOnceIsGoneFromEveryQueryAndSurvivesHooksThatAddComponents) {
    World world;
    SceneObject* keep = world.CreateObject("Keep");
    SceneObject* gone = world.CreateObject("Gone");
    world.CreateObject("GoneChild", &gone->transform);
    gone->AddComponent<LastWish>();
    world.Frame(0);
    world.DestroyImmediate(gone);
    // The pointer may still be passed here because the memory of a removed object is released
    // later, not inside DestroyImmediate.
    world.DestroyImmediate(gone);  // twice is harmless
    EXPECT_EQ(world.FindByName("Gone"), nullptr);
    EXPECT_EQ(world.FindByName("GoneChild"), nullptr);
    EXPECT_EQ(world.AllObjects(), (std::vector<SceneObject*>{keep}));
    EXPECT_EQ(world.Roots(), (std::vector<SceneObject*>{keep}));
    EXPECT_EQ(world.ObjectCount(), 1u);
    EXPECT_EQ(world.FindObjectOfType<LastWish>(), nullptr);
    // Frames after the removal must not bring anything back, including the recorders LastWish
    // added on the way out.
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(world.ObjectCount(), 1u);
}

// An empty marker type for the searches; it has nothing to do with the tags of objects.
class Tagged : public Component {
    RL_COMPONENT(Tagged)
};
class Other : public Component {
    RL_COMPONENT(Other)
};

TEST(Find, ActiveObjectsOnlyOldestFirst) {
    World world;
    SceneObject* first = world.CreateObject("Racer");
    SceneObject* hidden = world.CreateObject("Racer");
    SceneObject* second = world.CreateObject("Racer");
    SceneObject* child = world.CreateObject("Wheel", &second->transform);
    for (SceneObject* o : {first, hidden, second}) o->SetTag("Player");
    Tagged* ta = first->AddComponent<Tagged>();
    hidden->AddComponent<Tagged>();
    Tagged* tc = child->AddComponent<Tagged>();
    Tagged* tb = second->AddComponent<Tagged>();
    // Disabling a component and deactivating its object differ for a search: tb stays in the
    // results, while the component on hidden drops out.
    tb->SetEnabled(false);  // disabled components are still found
    hidden->SetActive(false);

    EXPECT_EQ(world.FindByName("Racer"), first);
    EXPECT_EQ(world.FindWithTag("Player"), first);
    EXPECT_EQ(world.FindAllWithTag("Player"), (std::vector<SceneObject*>{first, second}));
    EXPECT_EQ(world.FindWithTag("NoSuchTag"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Tagged>(), ta);
    // The order is that in which the components were added, not the objects. The wheel's came
    // before its parent's, so tc precedes tb.
    EXPECT_EQ(world.FindObjectsOfType<Tagged>(), (std::vector<Tagged*>{ta, tc, tb}));
    EXPECT_EQ(world.FindObjectOfType<Other>(), nullptr);
    EXPECT_EQ(child->Tag(), "Untagged");

    first->SetActive(false);
    EXPECT_EQ(world.FindByName("Racer"), second);
    // With first inactive, tc is the oldest component left on an active object.
    EXPECT_EQ(world.FindObjectOfType<Tagged>(), tc);
}

// An interface a component may carry besides its component base (its pointer differs from the
// component's).
class Heard {
public:
    virtual ~Heard() = default;
    int calls = 0;
};
class Loud : public Component, public Heard {
    RL_COMPONENT(Loud)
};
// A second level of inheritance: searches for Loud and for Heard have to find it as well as
// searches for its own type.
class Louder : public Loud {
    RL_COMPONENT(Louder)
};

TEST(Find, SearchesKeepUpWithComponentsMadeAndDestroyedAfterTheFirstSearch) {
    World world;
    Loud* a = world.CreateObject("A")->AddComponent<Loud>();
    // Searching before the other components exist matters: whatever this search remembers has to
    // be extended by the later additions. The same goes for the negative answer on the next line.
    EXPECT_EQ(world.FindObjectsOfType<Heard>(), (std::vector<Heard*>{a}));
    EXPECT_FALSE(world.AnyOfType<Other>());
    SceneObject* b = world.CreateObject("B");
    Louder* louder = b->AddComponent<Louder>();
    Loud* c = world.CreateObject("C")->AddComponent<Loud>();
    Other* other = b->AddComponent<Other>();
    EXPECT_EQ(world.FindObjectsOfType<Heard>(), (std::vector<Heard*>{a, louder, c})) << "creation order, cast to the interface";
    EXPECT_EQ(world.FindObjectsOfType<Loud>(), (std::vector<Loud*>{a, louder, c}));
    EXPECT_EQ(world.FindObjectOfType<Louder>(), louder);
    EXPECT_TRUE(world.AnyOfType<Other>());

    // The two ways of removal side by side: louder is only marked and is still found, other is
    // gone before the next line.
    world.Destroy(louder);
    world.DestroyImmediate(other);
    EXPECT_FALSE(world.AnyOfType<Other>()) << "gone at once";
    EXPECT_EQ(world.FindObjectOfType<Louder>(), louder) << "until the frame's destroy pass";
    world.Frame(0);
    EXPECT_EQ(world.FindObjectsOfType<Heard>(), (std::vector<Heard*>{a, c}));
    EXPECT_EQ(world.FindObjectOfType<Louder>(), nullptr);
    // B is older than C, but this component is newer than c, so it comes after c in the results.
    Loud* d = b->AddComponent<Loud>();
    world.DestroyImmediate(&a->Object());
    EXPECT_EQ(world.FindObjectsOfType<Heard>(), (std::vector<Heard*>{c, d}));
    // This frame releases the removed components, after which a remembered pointer to one of them
    // would dangle.
    world.Frame(0.02);
    EXPECT_EQ(world.FindObjectsOfType<Loud>(), (std::vector<Loud*>{c, d})) << "after the removed ones are freed";
}

// GetComponent remembers answers per object: each one must follow adds, removals and more types
// asked for than it keeps.
TEST(Find, ComponentLookupsFollowTheComponentList) {
    World world;
    SceneObject* o = world.CreateObject("O");
    // These two searches find nothing. The later ones must not repeat that answer once louder has
    // been added.
    EXPECT_EQ(o->GetComponent<Loud>(), nullptr);
    EXPECT_EQ(o->GetComponent<Heard>(), nullptr);
    Louder* louder = o->AddComponent<Louder>();
    EXPECT_EQ(o->GetComponent<Loud>(), louder) << "a none remembered before the add";
    EXPECT_EQ(o->GetComponent<Heard>(), static_cast<Heard*>(louder)) << "through the interface's own offset";
    Loud* loud = o->AddComponent<Loud>();
    Tagged* tagged = o->AddComponent<Tagged>();
    // With more types than places, answers get pushed out during a round, so the second round
    // checks that they are found again correctly and not mixed up.
    for (int round = 0; round < 2; ++round) {  // six types over four remembered answers
        EXPECT_EQ(o->GetComponent<Loud>(), louder);
        EXPECT_EQ(o->GetComponent<Louder>(), louder);
        EXPECT_EQ(o->GetComponent<Tagged>(), tagged);
        EXPECT_EQ(o->GetComponent<Other>(), nullptr);
        EXPECT_EQ(o->GetComponent<Heard>(), static_cast<Heard*>(louder));
        // Every component matches its base type, so the one added first is the answer.
        EXPECT_EQ(o->GetComponent<Component>(), louder);
    }
    world.Destroy(louder);
    EXPECT_EQ(o->GetComponent<Loud>(), louder) << "until the frame's destroy pass";
    world.Frame(0);
    // A search for the base type moves on to loud, whereas Louder has no other component to offer.
    EXPECT_EQ(o->GetComponent<Loud>(), loud);
    EXPECT_EQ(o->GetComponent<Louder>(), nullptr);
    world.DestroyImmediate(loud);
    EXPECT_EQ(o->GetComponent<Loud>(), nullptr);
    EXPECT_EQ(o->GetComponent<Component>(), tagged);
    world.DestroyImmediate(o);
    // This reads o after its removal and relies on no frame having run since, because the object's
    // memory is still there until then.
    EXPECT_EQ(o->GetComponent<Tagged>(), nullptr) << "removed with its object, before the memory goes";
}

TEST(Find, ComponentsInChildrenAndParents) {
    World world;
    SceneObject* root = world.CreateObject("Root");
    SceneObject* a = world.CreateObject("A", &root->transform);
    SceneObject* a1 = world.CreateObject("A1", &a->transform);
    SceneObject* b = world.CreateObject("B", &root->transform);
    Tagged* onA1 = a1->AddComponent<Tagged>();
    Tagged* onB = b->AddComponent<Tagged>();
    Other* onRoot = root->AddComponent<Other>();
    EXPECT_EQ(root->GetComponentInChildren<Tagged>(), onA1);  // depth first: A's subtree before B
    EXPECT_EQ(root->GetComponentsInChildren<Tagged>(), (std::vector<Tagged*>{onA1, onB}));
    EXPECT_EQ(a1->GetComponentInParent<Other>(), onRoot);
    EXPECT_EQ(a1->GetComponentInParent<Tagged>(), onA1);  // this object first
    a->SetActive(false);
    // An inactive A hides its whole subtree, so the component on A1 is passed over although A1
    // itself was not deactivated. Passing true includes inactive objects.
    EXPECT_EQ(root->GetComponentInChildren<Tagged>(), onB);
    EXPECT_EQ(root->GetComponentInChildren<Tagged>(true), onA1);
    // The path names one child per level, starting below root. A name that is not found gives
    // null.
    EXPECT_EQ(root->transform.Find("A/A1"), &a1->transform);
    EXPECT_EQ(root->transform.Find("A/Nope"), nullptr);
}

}  // namespace
