#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/ShaderProgram.h"

namespace rl {

// The compiled programs of the GL renderer: one per material shader, plus the shadow depth pass.
// Attribute locations: 0 position, 1 normal, 2 texture coordinate, 3 colour.
class ShaderLibrary {
public:
    ShaderLibrary();
    ShaderProgram& For(ShaderKind kind);
    ShaderProgram& ShadowDepth() { return shadow_; }
    // True when every program compiled and linked.
    bool AllValid() const;

private:
    ShaderProgram lit_, unlit_, sky_, particles_, shadow_;
};

}  // namespace rl
