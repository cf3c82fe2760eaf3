#pragma once
#include "engine/render/Texture.h"

namespace rl {

// A texture a camera draws into: a colour image with a depth buffer. The GL side (framebuffer,
// colour texture, depth buffer) is made on first use; headless runs keep only the size.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    int DepthBits() const { return depthBits_; }
    // The colour texture, for sampling it in materials.
    uint32_t GlId() override;
    // Framebuffer to draw into (0 when it could not be made).
    uint32_t Framebuffer();

private:
    void MakeGl();
    void ReleaseTarget();
    int depthBits_;
    uint32_t framebuffer_ = 0;
    uint32_t depthBuffer_ = 0;
    uint32_t targetGeneration_ = 0;
};

}  // namespace rl
