#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rl {

class Camera;
class World;

// What one frame cost: filled by every renderer (the null one counts what it would have drawn).
struct RenderStats {
    int drawCalls = 0;
    int cameras = 0;
    int visibleRenderers = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int shadowCastersRedrawn = 0;  // of those, drawn this frame (the rest came from a kept map)
    int tinySkipped = 0;           // visible items left out for covering less than a pixel or two
    // Milliseconds per phase, filled only while timePhases is on (each phase then waits for the GPU).
    double shadowMs = 0, opaqueMs = 0, transparentMs = 0, overlayMs = 0, upscaleMs = 0;
};

// Draws the world's cameras. A world holds one as the service World::Service<Renderer>(): the GL
// renderer in a window, the null renderer headless. Both run the same culling and the same calls
// into components, so game code sees no difference.
class Renderer {
public:
    // Draws after every camera, in window pixels, into the window's framebuffer: depth test off,
    // face culling off, blending on (source alpha, one minus source alpha), viewport = whole window.
    using Overlay = std::function<void(int width, int height)>;

    virtual ~Renderer() = default;

    // One frame: cameras that draw into textures first, then screen cameras, each by depth, then overlays.
    virtual void RenderFrame(World& world) = 0;
    // One camera now, enabled or not (cameras kept disabled and drawn on demand, e.g. mirrors).
    virtual void RenderCamera(World& world, Camera& camera) = 0;
    // The last finished frame as RGBA rows, top row first; false when there is nothing to read.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) { (void)rgba, (void)width, (void)height; return false; }
    virtual bool HasGpu() const { return false; }
    // Whether anybody sees the frames drawn; false for a run nobody watches, where what is only
    // shown (texts of the overlay) need not be kept up to date.
    virtual bool Watched() const { return true; }

    uint64_t AddOverlay(Overlay overlay);
    void RemoveOverlay(uint64_t id);

    const RenderStats& Stats() const { return stats_; }
    // Mirrored views swap which faces count as front (a reflection flips handedness).
    bool invertCulling = false;
    // Time each phase of the frame into Stats(), waiting for the GPU at each phase's end: for
    // reading where a frame's time goes, not for play (the waits cost some overlap).
    bool timePhases = false;

protected:
    struct OverlayEntry {
        uint64_t id;
        Overlay fn;
    };
    std::vector<OverlayEntry> overlays_;
    RenderStats stats_;

private:
    uint64_t nextOverlay_ = 1;
};

}  // namespace rl
