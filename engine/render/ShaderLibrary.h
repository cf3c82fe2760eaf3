#pragma once
#include <array>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/ShaderProgram.h"

namespace rl {

// The compiled programs of the GL renderer: one per material shader, plus the shadow depth pass.
// The lit shader comes in one program per set of features, each compiled without the code the
// others need: a branch on a uniform still costs on a software renderer, code that is not there does not.
// Attribute locations: 0 position, 1 normal, 2 texture coordinate, 3 colour.
class ShaderLibrary {
public:
    // Lit features, or-ed together.
    // kVertexLit: light and fog worked out per vertex and interpolated (shadows, texture and
    // reflection stay per pixel), for matte surfaces where every pixel is shaded on the CPU.
    static constexpr int kPointLights = 1, kShadows = 2, kReflective = 4, kVertexLit = 8;
    static constexpr int kLitVariants = 16;

    // shadowTaps: filtered shadow map samples per pixel, 4 (soft) or 1 (cheap).
    explicit ShaderLibrary(int shadowTaps = 4);
    // The program for a material shader; lit kinds get the variant with the lit features asked for
    // (reflective materials add kReflective themselves), the others ignore them.
    ShaderProgram& For(ShaderKind kind, int litFeatures = 0);
    ShaderProgram& Lit(int features);
    ShaderProgram& ShadowDepth() { return shadow_; }
    // True when every program compiled and linked.
    bool AllValid() const;

private:
    std::array<std::unique_ptr<ShaderProgram>, kLitVariants> lit_;
    ShaderProgram unlit_, sky_, particles_, shadow_;
};

}  // namespace rl
