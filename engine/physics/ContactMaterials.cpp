/*
 * Hooks into Bullet's contact creation to replace its combined friction and restitution with
 * values mixed from both colliders' materials.
 */
#include "engine/physics/ContactMaterials.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletScene.h"
#include "engine/physics/Collider.h"

namespace rl {

namespace {
const PhysicsMaterial& MaterialOf(const btCollisionObjectWrapper* w) {
    static const PhysicsMaterial fallback;
    // The cast is unchecked, so a shape's user pointer must be a Collider or null.
    auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer());
    if (!c) c = ColliderOf(w->getCollisionObject(), -1);  // triangles of a mesh or terrain
    return c && c->sharedMaterial ? *c->sharedMaterial : fallback;
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int, int) {
    const PhysicsMaterial& a = MaterialOf(w0);
    const PhysicsMaterial& b = MaterialOf(w1);
    cp.m_combinedFriction = PhysicsMaterial::Combine(a.dynamicFriction, a.frictionCombine, b.dynamicFriction, b.frictionCombine);
    cp.m_combinedRestitution = PhysicsMaterial::Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
    return true;
}
}  // namespace

// The hook is one global for the whole process, and Bullet calls it only when at least one of the
// two objects has CF_CUSTOM_MATERIAL_CALLBACK set.
void InstallContactMaterials() { gContactAddedCallback = &CombineMaterials; }

}  // namespace rl
