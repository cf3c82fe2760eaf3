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
    // Per-pixel lit programs with point lights loop over a fixed number of lights: a loop whose
    // length is a uniform (and arrays indexed by it) costs several times as much per pixel on a
    // software renderer as the same loop unrolled. Counts between steps use the next step up.
    static constexpr int kPixelLightSteps[] = {1, 2, 4, 8};
    static constexpr int kStepCount = 4;
    // The number of lights the program for n per-pixel lights loops over (0 for none, 8 at most).
    static int PixelLightSlots(int n);

    // shadowTaps: filtered shadow map samples per pixel, 4 (soft) or 1 (cheap).
    explicit ShaderLibrary(int shadowTaps = 4);
    // The program for a material shader; lit kinds get the variant with the lit features asked for
    // (reflective materials add kReflective themselves), the others ignore them.
    // pixelLights: how many of the item's lights are lit per pixel (with kPointLights, not kVertexLit).
    ShaderProgram& For(ShaderKind kind, int litFeatures = 0, int pixelLights = 0);
    ShaderProgram& Lit(int features, int pixelLights = 0);
    ShaderProgram& ShadowDepth() { return shadow_; }
    // True when every program compiled and linked.
    bool AllValid() const;

private:
    std::array<std::unique_ptr<ShaderProgram>, kLitVariants> lit_;
    // Per-pixel point-lit programs: [shadows and reflective bits][step].
    std::array<std::array<std::unique_ptr<ShaderProgram>, kStepCount>, 4> pixelLit_;
    ShaderProgram unlit_, sky_, particles_, shadow_;
};

}  // namespace rl
