/*
 * Checks how a route's nodes are numbered, removed and lowered to the ground, in small scenes
 * built by hand. CollectNodes fills the node list that DeleteLastNode and AlignToGround then work
 * on, so it has to run first.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/LayerNames.h"
#include "game/race/PathCreator.h"

using namespace Pelotan;
using rl::Vector3;

namespace {

rl::SceneObject* Slab(rl::World& w, const std::string& layer, const Vector3& at) {
    rl::SceneObject* o = w.CreateObject("Slab " + layer);
    o->SetLayer(rl::LayerNames::Instance().NameToLayer(layer));
    o->transform.SetPosition(at);
    o->AddComponent<rl::BoxCollider>()->size = {8, 1, 8};
    return o;
}

}  // namespace

TEST(PathCreator, NumbersTheNodesInOrderAndDeletesTheLast) {
    rl::World w;
    rl::SceneObject* route = w.CreateObject("Route");
    auto* creator = route->AddComponent<PathCreator>();
    rl::SceneObject* a = w.CreateObject("start", &route->transform);
    w.CreateObject("x", &a->transform);
    rl::SceneObject* c = w.CreateObject("Node (3)", &route->transform);
    // The list starts with the route itself, which keeps its name, and goes depth first: "x", the
    // child of "start", becomes 001 before its parent's sibling becomes 002.
    creator->CollectNodes();
    ASSERT_EQ(creator->nodes.size(), 4u);
    std::vector<std::string> names;
    for (auto& n : creator->nodes) names.push_back(n->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Route", "000", "001", "002"}));

    // The Ref turns false once its object is destroyed, which the plain pointer c could not show.
    rl::Ref<rl::SceneObject> last(c);
    creator->DeleteLastNode();
    EXPECT_FALSE(last);
    EXPECT_EQ(creator->nodes.size(), 3u);
}

TEST(PathCreator, AlignToGroundUsesOnlyGroundAndWaterLayers) {
    rl::World w;
    w.MakeCurrent();
    struct Case {
        std::string layer;
        bool aligned;
    } cases[] = {{"Ground", true}, {"Water", true}, {"Ground2", true}, {"Ground3", true}, {"Default", false}, {"Road", false}};
    rl::SceneObject* route = w.CreateObject("Route");
    route->transform.SetPosition({0, 5, 0});
    auto* creator = route->AddComponent<PathCreator>();
    Slab(w, "Ground", {0, -3, 0});  // under the parent, which is never moved
    std::vector<rl::SceneObject*> nodes;
    for (size_t k = 0; k < std::size(cases); ++k) {
        // Nodes stand 20 apart over slabs 8 wide, so each has only its own slab beneath it. An
        // aligned node ends at -3, the slab's own height.
        float x = 20.0f * float(k + 1);
        Slab(w, cases[k].layer, {x, -3, 0});
        rl::SceneObject* n = w.CreateObject("n", &route->transform);
        n->transform.SetPosition({x, 5, 0});
        nodes.push_back(n);
    }
    // With no slab below it, this node must keep its height of 5.
    rl::SceneObject* overNothing = w.CreateObject("n", &route->transform);
    overNothing->transform.SetPosition({-50, 5, 0});
    w.RunFor(0.1, 0.02);
    creator->CollectNodes();
    creator->AlignToGround();
    EXPECT_EQ(route->transform.Position().y, 5);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_FLOAT_EQ(nodes[k]->transform.Position().y, cases[k].aligned ? -3.0f : 5.0f) << cases[k].layer;
    EXPECT_EQ(overNothing->transform.Position().y, 5);
}
