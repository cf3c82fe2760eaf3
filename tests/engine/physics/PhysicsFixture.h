#pragma once
// Small scenes built in code for the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/LayerNames.h"

namespace rl::test {

// Writes down every trigger and collision callback it hears, with the other side's object name.
class ContactLog : public Component {
    RL_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string what;   // "TriggerEnter", "CollisionStay", ...
        std::string other;  // the other collider's object name
        std::string tag;    // the other collider's object tag
        Collision collision;
    };
    std::vector<Entry> entries;

    size_t Count(const std::string& what) const {
        size_t n = 0;
        for (auto& e : entries) n += e.what == what;
        return n;
    }
    void OnTriggerEnter(Collider& c) override { Add("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Add("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Add("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }

private:
    void Add(const std::string& what, Collider& c);
    void Add(const std::string& what, const Collision& c);
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    PhysicsWorld& physics = PhysicsWorld::For(world);

    void SetUp() override { world.MakeCurrent(); }

    static int Layer(const std::string& name) { return LayerNames::Instance().NameToLayer(name); }

    // A static box whose top face is at y = top.
    SceneObject* Ground(float top = 0, const std::string& layer = "Ground", Vector3 size = {200, 1, 200}) {
        SceneObject* g = world.CreateObject("Ground");
        g->SetLayer(Layer(layer));
        g->transform.SetPosition({0, top - size.y * 0.5f, 0});
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }

    Rigidbody* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}, float mass = 1) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(pos);
        o->AddComponent<BoxCollider>()->size = size;
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }

    // Runs whole physics steps (frames of exactly one step each).
    void Steps(int n) {
        if (world.time.frameCount == 0) world.Frame(0);  // the first frame never advances time
        for (int i = 0; i < n; ++i) world.Frame(0.02);
    }
};

}  // namespace rl::test
