#pragma once
#include <cstdint>

#include "engine/render/Renderer.h"

namespace rl {

// The renderer of headless runs; draws nothing and calls no overlays.
class NullRenderer : public Renderer {
public:
    enum class Detail {
        // Every camera culled exactly as the GL renderer does: visibility flags, OnWillRenderObject
        // calls and the draw counts of Stats.
        Full,
        // Only what game code hears: OnWillRenderObject calls (and the visibility of the drawables
        // on those listeners' objects). Other drawables read as not visible, Stats counts cameras
        // only, and a world without listeners costs nothing. For runs where nobody watches.
        Listeners,
    };
    // With Listeners, images and mesh files loaded meanwhile are read only when something uses them.
    explicit NullRenderer(Detail detail = Detail::Full);
    ~NullRenderer() override;
    void RenderFrame(World& world) override;
    void RenderCamera(World& world, Camera& camera) override;
    bool Watched() const override { return detail_ == Detail::Full; }

private:
    void Visit(World& world, Camera& camera);
    Detail detail_;
    uint64_t frame_ = 0;
};

}  // namespace rl
