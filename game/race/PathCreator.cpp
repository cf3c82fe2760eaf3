/*
 * Keeps a route's node list in step with the object tree below the component. CollectNodes
 * rebuilds the list with the parent at index 0, which is why the loops here start at 1.
 * AlignToGround and DeleteLastNode work on the list as last collected, so objects added since then
 * are not seen.
 */
#include "game/race/PathCreator.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/LayerNames.h"

namespace Pelotan {

namespace {

// Adds an object before its children, so a node's whole subtree comes before its next sibling.
void CollectDepthFirst(rl::SceneObject& o, std::vector<rl::Ref<rl::SceneObject>>& out) {
    out.emplace_back(&o);
    for (rl::Transform* child : o.transform.Children()) CollectDepthFirst(child->Object(), out);
}

}  // namespace

void PathCreator::Describe(rl::FieldTable<PathCreator>& f) {
    f.Add("nodes", &PathCreator::nodes)
        .Add("pathColor", &PathCreator::pathColor)
        .Add("nodeColor", &PathCreator::nodeColor)
        .Add("layoutMode", &PathCreator::layoutMode);
}

void PathCreator::CollectNodes() {
    nodes.clear();
    CollectDepthFirst(Object(), nodes);
    for (size_t k = 1; k < nodes.size(); ++k) {
        char name[16];
        // The first node after the parent becomes "000". The modulo keeps the number to six
        // digits, well inside the buffer.
        std::snprintf(name, sizeof name, "%03zu", (k - 1) % 1000000);
        nodes[k]->SetName(name);
    }
}

void PathCreator::AlignToGround() {
    const rl::LayerNames& layers = rl::LayerNames::Instance();
    const int ground[] = {layers.NameToLayer("Ground"), layers.NameToLayer("Water"), layers.NameToLayer("Ground2"),
                          layers.NameToLayer("Ground3")};
    const rl::Vector3 down = -GetTransform().Up();
    for (size_t k = 1; k < nodes.size(); ++k) {
        rl::SceneObject* node = nodes[k].Get();
        if (!node) continue;
        rl::RaycastHit hit;
        if (!rl::Physics::Raycast(node->transform.Position(), down, hit, 500) || !hit.object) continue;
        const int layer = hit.object->Layer();
        bool onGround = false;
        // A negative index is skipped, so a layer name without a valid index matches nothing.
        for (int g : ground) onGround = onGround || (g >= 0 && g == layer);
        if (!onGround) continue;
        rl::Vector3 p = node->transform.Position();
        // Uses the origin of the hit object, not the hit point: a ray landing at height 3 on an
        // object whose origin is at 0 puts the node at 0.
        p.y = hit.object->transform.Position().y;
        node->transform.SetPosition(p);
    }
}

void PathCreator::DeleteLastNode() {
    if (nodes.empty()) return;
    // The parent itself is not destroyed; when it is the last entry, only the list shrinks.
    if (rl::SceneObject* last = nodes.back().Get(); last && last != &Object()) GetWorld().DestroyImmediate(last);
    nodes.pop_back();
}

}  // namespace Pelotan
