/*
 * Drives a World through creation, activation, enabling, re-parenting, copying and destruction,
 * and checks the exact order in which components receive their hook calls. Recorder components
 * append a line per hook to one journal shared by the whole process. The tests act, take the
 * journal and compare it with the expected lines; taking also empties it, so a comparison covers
 * only what happened since the previous take. Templates for copying live in a second, dormant
 * World. Small local component types add what Recorder cannot show: work done from inside a hook,
 * execution priorities, and a derived class without its own type record.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "tests/engine/core/Recorder.h"

using namespace rl;
using test::Lines;
using test::Recorder;
using test::Journal;
using test::TakeJournal;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    // The journal outlives the fixture, so lines left by an earlier test would fail the first
    // comparison of this one. The World needs no reset, as gtest builds a new fixture for each
    // test.
    void SetUp() override { TakeJournal(); }
    World world;
};

TEST_F(Lifecycle, CreationEnableThenFirstFrameBeforeAnyFrameCall) {
    SceneObject* a = world.CreateObject("A");
    a->AddComponent<Recorder>();
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Create", "A#0:Enable"}));
    world.Frame(0.02);  // the very first frame advances no time: no physics step
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:FirstFrame", "A#0:Update", "A#0:Late"}));
    // This frame does advance time, by 0.02, which brings one physics step, and that step comes
    // before Update.
    world.Frame(0.02);
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Physics", "A#0:Update", "A#0:Late"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButStartsOnlyOnceEnabled) {
    SceneObject* a = world.CreateObject("A");
    // While the lifecycle is held, AddComponent does not make the creation and enable calls on the
    // spot, which leaves room to switch the component off first. Without the hold the journal
    // would already contain Create and Enable, as in the test above.
    world.HoldLifecycle();
    Recorder* r = a->AddComponent<Recorder>();
    r->SetEnabled(false);
    world.ReleaseLifecycle();
    world.Adopt(*a);
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Create"}));
    world.Frame(0.02);
    world.Frame(0.02);
    EXPECT_EQ(TakeJournal(), Lines{});
    r->SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Enable"}));
    world.Frame(0.02);
    // Time has been running since the second frame, so a physics step is due here as well, and the
    // first-frame call must come even before that.
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:FirstFrame", "A#0:Physics", "A#0:Update", "A#0:Late"}));
    r->SetEnabled(false);
    world.Frame(0.02);
    r->SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Disable", "A#0:Enable"}));  // no second first frame, no calls while off
}

TEST_F(Lifecycle, ParentActivationRunsParentFirstThenChildrenDepthFirst) {
    SceneObject* p = world.CreateObject("P");
    p->SetActive(false);
    SceneObject* c1 = world.CreateObject("C1", &p->transform);
    SceneObject* c1a = world.CreateObject("C1a", &c1->transform);
    SceneObject* c2 = world.CreateObject("C2", &p->transform);
    SceneObject* off = world.CreateObject("Off", &p->transform);
    off->SetActive(false);
    // Components are attached in an order unlike the tree's, with C2 first and P fourth, so the
    // order expected below can only come from walking the tree. P receives a second one last, yet
    // P#1 must still run straight after P#0.
    for (SceneObject* o : {c2, c1a, c1, p, off}) o->AddComponent<Recorder>();
    p->AddComponent<Recorder>();
    EXPECT_EQ(TakeJournal(), Lines{});  // nothing is created under an inactive parent

    p->SetActive(true);
    // Create and Enable come as a pair for one component before the next component is touched. Off
    // is missing because its own flag is still false.
    EXPECT_EQ(TakeJournal(), (Lines{"P#0:Create", "P#0:Enable", "P#1:Create", "P#1:Enable", "C1#0:Create",
                                    "C1#0:Enable", "C1a#0:Create", "C1a#0:Enable", "C2#0:Create", "C2#0:Enable"}));
    p->SetActive(false);
    EXPECT_EQ(TakeJournal(), (Lines{"P#0:Disable", "P#1:Disable", "C1#0:Disable", "C1a#0:Disable", "C2#0:Disable"}));
    EXPECT_TRUE(c1->ActiveSelf());
    EXPECT_FALSE(c1->ActiveInHierarchy());

    // A child switched on under an inactive parent only changes its own flag.
    off->SetActive(true);
    EXPECT_EQ(TakeJournal(), Lines{});
    EXPECT_FALSE(off->ActiveInHierarchy());
    // C2 was disabled along with P, so switching it off now writes nothing, but it keeps C2 out of
    // the next activation. The others already had their Create and get only Enable, while Off gets
    // both for the first time.
    c2->SetActive(false);
    p->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Lines{"P#0:Enable", "P#1:Enable", "C1#0:Enable", "C1a#0:Enable", "Off#0:Create",
                                    "Off#0:Enable"}));
    world.Frame(0.02);
    Lines first = TakeJournal();
    // C2 was created and enabled earlier but went inactive before any frame ran, so its
    // first-frame call stays pending.
    EXPECT_EQ(std::count(first.begin(), first.end(), "C2#0:FirstFrame"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "Off#0:FirstFrame"), 1);
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    SceneObject* hidden = world.CreateObject("Hidden");
    hidden->SetActive(false);
    SceneObject* a = world.CreateObject("A");
    a->AddComponent<Recorder>();
    TakeJournal();
    // A's own active flag never changes here. The hidden parent alone makes it inactive, and the
    // calls are made inside SetParent, without waiting for a frame.
    a->transform.SetParent(&hidden->transform);
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Disable"}));
    a->transform.SetParent(nullptr);
    EXPECT_EQ(TakeJournal(), (Lines{"A#0:Enable"}));
}

TEST_F(Lifecycle, CopyRunsCreationAndEnableBeforeReturningAndFirstFrameNextPass) {
    World templates(true);
    SceneObject* t = templates.CreateObject("Bike");
    t->AddComponent<Recorder>();
    t->AddComponent<Recorder>();
    SceneObject* wheel = templates.CreateObject("Wheel", &t->transform);
    wheel->AddComponent<Recorder>();
    SceneObject* spare = templates.CreateObject("Spare", &t->transform);
    spare->AddComponent<Recorder>();
    // The copy keeps this flag, so Spare's recorder gets no line at all when the copy is made.
    spare->SetActive(false);
    EXPECT_EQ(TakeJournal(), Lines{});  // a dormant world makes no calls

    // Using up the world's first frame here means the copy appears in a running world, and the
    // 0.02 frame below really advances time.
    world.Frame(0);
    // Only the root's name gains the suffix; Wheel keeps its own, which is why the expected lines
    // mix both forms.
    SceneObject* copy = world.Instantiate(*t);
    EXPECT_EQ(copy->Name(), "Bike(Clone)");
    EXPECT_EQ(TakeJournal(), (Lines{"Bike(Clone)#0:Create", "Bike(Clone)#0:Enable", "Bike(Clone)#1:Create",
                                    "Bike(Clone)#1:Enable", "Wheel#0:Create", "Wheel#0:Enable"}));
    EXPECT_FALSE(copy->transform.Find("Spare")->Object().ActiveSelf());
    world.Frame(0.02);
    Lines frame = TakeJournal();
    // This must be an ASSERT, which ends the test, because the next statement indexes the first
    // three entries. Later entries are the frame's ordinary calls and are not compared.
    ASSERT_GE(frame.size(), 3u);
    EXPECT_EQ((Lines{frame[0], frame[1], frame[2]}),
              (Lines{"Bike(Clone)#0:FirstFrame", "Bike(Clone)#1:FirstFrame", "Wheel#0:FirstFrame"}));
}

// Spawns a copy of a template inside its own first-frame call, as a race controller does.
class Spawner : public Component {
    RL_COMPONENT(Spawner)
public:
    // Must be set between AddComponent and the next frame, since the first-frame call dereferences
    // it without a null check.
    const SceneObject* templateRoot = nullptr;
    SceneObject* spawned = nullptr;
    // The "spawned" line is written after Instantiate returns, so its place in the journal shows
    // that the copy's Create and Enable ran inside that call.
    void OnFirstFrame() override {
        spawned = GetWorld().Instantiate(*templateRoot);
        test::Journal().push_back("spawned");
    }
};

TEST_F(Lifecycle, CopyMadeInAFirstFrameCallGetsItsFirstFrameInTheSamePass) {
    World templates(true);
    SceneObject* t = templates.CreateObject("Racer");
    t->AddComponent<Recorder>();
    Spawner* s = world.CreateObject("Race")->AddComponent<Spawner>();
    s->templateRoot = t;
    // The copy joins the first-frame pass that is already running: its FirstFrame follows
    // "spawned" but precedes every Update. A frame of zero length brings no physics line.
    world.Frame(0);
    EXPECT_EQ(TakeJournal(), (Lines{"Racer(Clone)#0:Create", "Racer(Clone)#0:Enable", "spawned",
                                    "Racer(Clone)#0:FirstFrame", "Racer(Clone)#0:Update", "Racer(Clone)#0:Late"}));
}

TEST_F(Lifecycle, DestroyDisablesThenRemovesAtTheEndOfTheFrame) {
    SceneObject* root = world.CreateObject("Root");
    root->AddComponent<Recorder>();
    Recorder* off = root->AddComponent<Recorder>();
    // This recorder has been created but is disabled at the time of removal, so Root#1 appears
    // below with Destroyed and without Disable. The one on Never was not created and must leave no
    // line.
    off->SetEnabled(false);
    SceneObject* child = world.CreateObject("Child", &root->transform);
    child->AddComponent<Recorder>();
    SceneObject* neverActive = world.CreateObject("Never", &root->transform);
    neverActive->SetActive(false);
    neverActive->AddComponent<Recorder>();
    // Gets the first-frame calls out of the way, so the frame after Destroy shows only ordinary
    // calls and the removal.
    world.Frame(0);
    TakeJournal();

    // Only marks the tree; nothing is called until the next frame ends.
    world.Destroy(root);
    EXPECT_EQ(TakeJournal(), Lines{});
    world.Frame(0.02);
    // The marked objects still get the rest of the frame, then: disable calls, then removal calls
    // (only for what was created).
    EXPECT_EQ(TakeJournal(), (Lines{"Root#0:Physics", "Child#0:Physics", "Root#0:Update", "Child#0:Update",
                                    "Root#0:Late", "Child#0:Late", "Root#0:Disable", "Child#0:Disable",
                                    "Root#0:Destroyed", "Root#1:Destroyed", "Child#0:Destroyed"}));
    // Never is counted too: it goes with its parent although it received no calls.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

// Two types with their own execution priority: lower runs first in every pass.
class Early : public Recorder {
    RL_COMPONENT(Early)
};
class Late : public Recorder {
    RL_COMPONENT(Late)
};

TEST_F(Lifecycle, FirstFramePassFollowsExecutionPriorityThenCreationOrder) {
    // The registry is shared by the whole process and ties the priority to the type. Recorder gets
    // no priority here, and its expected place is between -10 and 10.
    ComponentRegistry::Instance().Add<Early>("test.Early", -10);
    ComponentRegistry::Instance().Add<Late>("test.Late", 10);
    world.CreateObject("L")->AddComponent<Late>();
    world.CreateObject("R1")->AddComponent<Recorder>();
    world.CreateObject("E")->AddComponent<Early>();
    world.CreateObject("R2")->AddComponent<Recorder>();
    TakeJournal();
    world.Frame(0);
    // One pass finishes for all components before the next begins. E runs first although it was
    // created third, and R1 precedes R2 by creation order alone.
    EXPECT_EQ(TakeJournal(), (Lines{"E#0:FirstFrame", "R1#0:FirstFrame", "R2#0:FirstFrame", "L#0:FirstFrame",
                                    "E#0:Update", "R1#0:Update", "R2#0:Update", "L#0:Update", "E#0:Late",
                                    "R1#0:Late", "R2#0:Late", "L#0:Late"}));
}

// Components that waited through earlier frames (inactive, one of them removed meanwhile) and ones
// added later start together in priority then creation order.
TEST_F(Lifecycle, WaitingAndNewComponentsStartTogetherInPriorityThenCreationOrder) {
    ComponentRegistry::Instance().Add<Early>("test.Early", -10);
    ComponentRegistry::Instance().Add<Late>("test.Late", 10);
    SceneObject* hidden = world.CreateObject("H");
    hidden->SetActive(false);
    std::vector<Recorder*> recorders;
    std::vector<SceneObject*> waiting;
    for (const char* name : {"W1", "Gone", "W2"}) {
        waiting.push_back(world.CreateObject(name, &hidden->transform));
        // Each object carries a Late as #0 and a Recorder as #1, so entries 0 and 1 belong to W1,
        // 2 and 3 to Gone, and 4 and 5 to W2.
        recorders.push_back(waiting.back()->AddComponent<Late>());
        recorders.push_back(waiting.back()->AddComponent<Recorder>());
    }
    world.Frame(0);
    world.Frame(0.02);
    // The removal happens at the end of the next frame. From then on entries 2 and 3 point to
    // destroyed components.
    world.Destroy(waiting[1]);
    world.Frame(0.02);
    SceneObject* n = world.CreateObject("N", &hidden->transform);
    recorders.push_back(n->AddComponent<Recorder>());
    recorders.push_back(n->AddComponent<Early>());
    world.Frame(0.02);
    // i / 2 is 1 for entries 2 and 3, the components of Gone, which must not be touched any more.
    // Turning off per-frame lines for the rest leaves only first-frame lines to compare.
    for (size_t i = 0; i < recorders.size(); ++i)
        if (i / 2 != 1) recorders[i]->recordFrames = false;
    hidden->SetActive(true);
    TakeJournal();
    world.Frame(0.02);
    // Early on N comes first at -10, although it was created last. Then come the Recorders in
    // creation order, W1, W2 and N, and after them the two Late ones at 10.
    EXPECT_EQ(TakeJournal(), (Lines{"N#1:FirstFrame", "W1#1:FirstFrame", "W2#1:FirstFrame", "N#0:FirstFrame",
                                    "W1#0:FirstFrame", "W2#0:FirstFrame"}));
}

// A class with no per-frame work, and one derived from it without a type record of its own that
// has all three: the derived one still gets every call.
class Quiet : public Component {
    RL_COMPONENT(Quiet)
};
class BusyWithoutOwnType : public Quiet {
public:
    void OnUpdate() override { Journal().push_back("Update"); }
    void OnLateUpdate() override { Journal().push_back("Late"); }
    void OnPhysicsStep() override { Journal().push_back("Physics"); }
};

TEST_F(Lifecycle, ADerivedClassSharingItsBaseTypeRecordGetsTheHooksTheBaseLacks) {
    world.CreateObject("Q")->AddComponent<Quiet>();
    world.CreateObject("B")->AddComponent<BusyWithoutOwnType>();
    world.Frame(0);
    world.Frame(0.02);
    // The first two lines come from the zero-length frame, the other three from the 0.02 frame
    // with its physics step. Quiet itself writes nothing.
    EXPECT_EQ(TakeJournal(), (Lines{"Update", "Late", "Physics", "Update", "Late"}));
}

// Adds a component to another object from its own per-frame call.
class LateAdder : public Component {
    RL_COMPONENT(LateAdder)
public:
    SceneObject* target = nullptr;
    void OnUpdate() override {
        if (target) target->AddComponent<Recorder>();
        // Cleared after the first use, so later frames do not add another component.
        target = nullptr;
    }
};

TEST_F(Lifecycle, ComponentAddedMidFrameStartsInTheNextFramesPass) {
    SceneObject* b = world.CreateObject("B");
    world.CreateObject("A")->AddComponent<LateAdder>()->target = b;
    world.Frame(0);
    EXPECT_EQ(TakeJournal(), (Lines{"B#0:Create", "B#0:Enable"}));  // no late call before its first frame
    // A frame of 0.01 brings no physics step here, unlike the 0.02 frames in the tests above.
    world.Frame(0.01);
    EXPECT_EQ(TakeJournal(), (Lines{"B#0:FirstFrame", "B#0:Update", "B#0:Late"}));
}

}  // namespace
