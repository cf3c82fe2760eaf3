/*
 * Sets a bar's fill without clamping it, and does nothing if the object, its mesh renderer or the
 * material is absent.
 */
#include "game/hud/GaugeBar.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace Pelotan {

void WriteBarProgress(const rl::Ref<rl::SceneObject>& bar, float progress) {
    rl::SceneObject* o = bar.Get();
    if (!o) return;
    auto* r = o->GetComponent<rl::MeshRenderer>();
    if (!r) return;
    if (auto m = r->SharedMaterial()) m->SetFloat("_Progress", progress);
}

}  // namespace Pelotan
