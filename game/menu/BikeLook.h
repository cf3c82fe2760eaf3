#pragma once
#include <optional>
#include <string>

#include "engine/math/Color.h"

namespace rl {
class SceneObject;
}

namespace Pelotan {

// A bike model's paint and rims. Every renderer of a model carries its materials inline, so a
// material is found by name: the colour is read from the first one and set on all of them.
class BikeLook {
public:
    // The colour of the first material named `material` under root; none when the model has none.
    static std::optional<rl::Color> GetColor(const rl::SceneObject& root, const std::string& material);
    // Recolours every material named `material` under root; false when there is none.
    static bool SetColor(rl::SceneObject& root, const std::string& material, const rl::Color& color);
};

}  // namespace Pelotan
