#pragma once
#include <cstdint>

namespace rl {

// A square depth texture the sun's shadow casters are drawn into, compared against when sampled.
class GlShadowMap {
public:
    GlShadowMap() = default;
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;
    ~GlShadowMap();

    // Makes the map `size` texels wide unless it already is; true when it was (re)made, its
    // contents then undefined.
    bool Ensure(int size);
    uint32_t Framebuffer() const { return fbo_; }
    uint32_t Texture() const { return texture_; }
    int Size() const { return size_; }

private:
    void Release();
    uint32_t fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

}  // namespace rl
