/*
 * Finds materials by name across all mesh renderers below a root object, either to read one colour
 * or to write a colour to every match. Both directions share one name test, so they agree on what
 * counts as a match.
 */
#include "game/menu/BikeLook.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace Pelotan {

namespace {
// A renderer's own copy of a material is named "<name> (Instance)".
bool Matches(const rl::Material& m, const std::string& name) {
    // The suffix is 11 characters long. The exact length keeps "Paint2 (Instance)" from matching
    // "Paint".
    return m.name == name || (m.name.size() == name.size() + 11 && m.name.starts_with(name) && m.name.ends_with(" (Instance)"));
}
}  // namespace

std::optional<rl::Color> BikeLook::GetColor(const rl::SceneObject& root, const std::string& material) {
    // An empty name would otherwise match any unnamed material.
    if (material.empty()) return std::nullopt;
    for (rl::MeshRenderer* r : root.GetComponentsInChildren<rl::MeshRenderer>(true))
        for (const auto& m : r->sharedMaterials)
            if (m && Matches(*m, material)) return m->GetColor();
    return std::nullopt;
}

bool BikeLook::SetColor(rl::SceneObject& root, const std::string& material, const rl::Color& color) {
    if (material.empty()) return false;
    bool any = false;
    for (rl::MeshRenderer* r : root.GetComponentsInChildren<rl::MeshRenderer>(true))
        for (size_t i = 0; i < r->sharedMaterials.size(); ++i)
            if (r->sharedMaterials[i] && Matches(*r->sharedMaterials[i], material)) {
                // The search looks at sharedMaterials, but the write goes through GetMaterial with
                // the same slot index.
                r->GetMaterial(i)->SetColor(color);
                any = true;
            }
    return any;
}

}  // namespace Pelotan
