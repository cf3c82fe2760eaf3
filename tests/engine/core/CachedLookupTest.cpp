/*
 * Checks that lookups which remember their last answer keep up with changes in the world.
 * CachedComponent is compared with a fresh GetComponent after each add and removal, and
 * TaggedObject is followed through tagging, deactivation and destruction. The same cache objects
 * live through a whole test, so an answer kept too long shows up at the next comparison.
 */
#include <gtest/gtest.h>

#include "engine/core/CachedComponent.h"
#include "engine/core/TaggedObject.h"
#include "engine/core/World.h"

using namespace rl;

namespace {

class Sounder {  // an interface beside the component base
public:
    virtual ~Sounder() = default;
};
class Horn : public Component, public Sounder {
    RL_COMPONENT(Horn)
};
class Siren : public Component {
    RL_COMPONENT(Siren)
};

// The remembered answers agree with a fresh search after every change that could alter it.
TEST(CachedLookup, AnswersAsAFreshSearchWouldAfterEveryChange) {
    World world;
    SceneObject* bike = world.CreateObject("bike");
    SceneObject* other = world.CreateObject("other");
    CachedComponent<Horn> horn;
    CachedComponent<Sounder> sounder;
    CachedComponent<Siren> siren;
    // Each cache is asked about two objects in turn, so an answer remembered for one must not be
    // handed out for the other.
    auto agree = [&](const char* what) {
        for (SceneObject* o : {bike, other}) {
            EXPECT_EQ(horn.Get(*o), o->GetComponent<Horn>()) << what;
            EXPECT_EQ(sounder.Get(*o), o->GetComponent<Sounder>()) << what;
            EXPECT_EQ(siren.Get(*o), o->GetComponent<Siren>()) << what;
        }
        // The loop ended on other, so this question switches the cache back to bike.
        EXPECT_EQ(horn.Get(*bike), bike->GetComponent<Horn>()) << what << " (asked twice)";
    };
    agree("none yet");
    Horn* first = bike->AddComponent<Horn>();
    other->AddComponent<Siren>();
    agree("added after a search found none");
    bike->AddComponent<Horn>();
    agree("a second one added: the first stays the answer");
    // The second horn now has to take over as the answer.
    world.DestroyImmediate(first);
    agree("the one found destroyed");
    world.Destroy(bike->GetComponent<Horn>());
    agree("marked for destroying, still there this frame");
    world.Frame(0.02);
    agree("gone at the frame's end");
}

// The kept object answers as FindWithTag while it lives, is active and keeps the tag.
TEST(CachedLookup, TaggedObjectFollowsTheTaggedObject) {
    World world;
    TaggedObject player("Player");
    EXPECT_EQ(player.Get(world), nullptr);
    SceneObject* a = world.CreateObject("a");
    a->SetTag("Player");
    EXPECT_EQ(player.Get(world), a) << "found after none was";
    SceneObject* b = world.CreateObject("b");
    b->SetTag("Player");
    EXPECT_EQ(player.Get(world), a);
    a->SetActive(false);
    // The kept object still exists and still has its tag, so only the check for being active can
    // move the answer on to b.
    EXPECT_EQ(player.Get(world), b) << "inactive";
    a->SetActive(true);
    b->SetTag("Untagged");
    EXPECT_EQ(player.Get(world), a) << "retagged";
    world.DestroyImmediate(a);
    EXPECT_EQ(player.Get(world), nullptr) << "destroyed";
    EXPECT_EQ(player.Get(world), world.FindWithTag("Player"));
}

}  // namespace
