#pragma once
#include <cstdint>

#include "engine/render/Renderer.h"

namespace rl {

// The renderer of headless runs: culls every camera exactly as the GL renderer does (visibility,
// OnWillRenderObject calls, draw call counts) and draws nothing. Overlays are not called.
class NullRenderer : public Renderer {
public:
    void RenderFrame(World& world) override;
    void RenderCamera(World& world, Camera& camera) override;

private:
    void Visit(World& world, Camera& camera);
    uint64_t frame_ = 0;
};

}  // namespace rl
