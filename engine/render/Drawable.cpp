/*
 * Gives a drawable its own material copies on demand, so changing one leaves other users of the
 * shared material untouched.
 */
#include "engine/render/Drawable.h"

namespace rl {

void Drawable::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
}

Material* Drawable::GetMaterial(size_t i) {
    if (i >= sharedMaterials.size() || !sharedMaterials[i]) return nullptr;
    Material* m = sharedMaterials[i].get();
    // A material already cloned here is returned as it is; without this check each call would
    // clone the clone.
    for (auto& w : instances_)
        if (w.lock().get() == m) return m;
    auto copy = sharedMaterials[i]->Clone(sharedMaterials[i]->name + " (Instance)");
    instances_.push_back(copy);
    sharedMaterials[i] = copy;
    return copy.get();
}

std::vector<Material*> Drawable::GetMaterials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(GetMaterial(i));
    return out;
}

}  // namespace rl
