/*
 * Walks the canvas trees to answer what is drawn in which order and what lies under a point.
 * Drawing goes forward through sorted root canvases and down each tree; hit testing goes through
 * the same order backwards, so what is drawn last is hit first. The two walks must stay mirror
 * images, or clicks would land on something other than what is seen on top.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace rl {

namespace {

void Collect(const SceneObject& obj, std::vector<Graphic*>& out) {
    // An inactive object ends the walk for its whole subtree, whereas a disabled graphic below is
    // left out alone and its children are still visited.
    if (!obj.ActiveInHierarchy()) return;
    for (Graphic* g : obj.GetComponents<Graphic>())
        if (g->Enabled()) out.push_back(g);
    for (Transform* child : obj.transform.Children()) Collect(child->Object(), out);
}

// The topmost raycast target under the point in obj's subtree: reverse draw order (later children,
// then the object's own graphics), without building the whole draw list (every pointer, every frame).
Graphic* TopHit(const SceneObject& obj, Vector2 screen) {
    if (!obj.ActiveInHierarchy()) return nullptr;
    const auto& children = obj.transform.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* g = TopHit((*it)->Object(), screen)) return g;
    const auto& components = obj.Components();
    // Components run backwards because Collect draws an object's graphics in forward order,
    // leaving the last one on top.
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* g = dynamic_cast<Graphic*>(it->get());
        if (!g || g->IsDestroyed() || !g->Enabled() || !g->raycastTarget) continue;
        RectTransform* rt = g->Rect();
        if (rt && rt->ContainsScreenPoint(screen)) return g;
    }
    return nullptr;
}

}  // namespace

// Nested canvases are left out because Collect reaches them from their root; listing them too
// would draw their graphics twice.
std::vector<Canvas*> UiTree::RootCanvases(const World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->Enabled() && c->IsRoot()) roots.push_back(c);
    // Stability keeps canvases of equal sortingOrder in the order they were found: A(1), B(0),
    // C(0) becomes B, C, A.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

std::vector<Graphic*> UiTree::DrawOrder(const World& world) {
    std::vector<Graphic*> out;
    for (Canvas* c : RootCanvases(world)) Collect(c->Object(), out);
    return out;
}

std::vector<Graphic*> UiTree::RaycastAll(const World& world, Vector2 screen) {
    std::vector<Graphic*> hits;
    std::vector<Graphic*> order = DrawOrder(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        RectTransform* rt = g->Rect();
        if (rt && rt->ContainsScreenPoint(screen)) hits.push_back(g);
    }
    return hits;
}

// Stops at the first hit, from the last drawn canvas down, and gives the same object as the first
// entry of RaycastAll.
SceneObject* UiTree::RaycastTop(const World& world, Vector2 screen) {
    const std::vector<Canvas*> roots = RootCanvases(world);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (Graphic* g = TopHit((*it)->Object(), screen)) return &g->Object();
    return nullptr;
}

}  // namespace rl
