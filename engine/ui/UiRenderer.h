#pragma once
#include <cstdint>
#include <cstddef>
#include <memory>

#include "engine/ui/UiMesh.h"

namespace rl {

class DynamicVertexBuffer;
class Renderer;
class ShaderProgram;
class World;

// Draws every canvas of a world over the 3D view in one pass of batched textured triangles (one
// draw call per run of geometry sharing a texture). Building the geometry needs no GL, so layout,
// fills and text can be checked headless.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // The world's UI renderer as a service, drawn by the renderer's overlay pass from now on.
    static UiRenderer& AttachTo(World& world, Renderer& renderer);

    // Geometry of every visible graphic, in drawing order, in screen pixels; fully transparent
    // graphics are left out.
    static void BuildMesh(const World& world, UiMesh& out);
    // Draws the world's UI into the current GL framebuffer of the given pixel size.
    void Draw(const World& world, int width, int height);
    int LastDrawCalls() const { return drawCalls_; }
    const UiMesh& LastMesh() const { return mesh_; }

    // Bakes the glyphs every text of the world (shown or not) will be drawn with; again only when
    // the number of texts changed.
    void PrepareFonts(const World& world);

private:
    bool MakeGpuObjects();
    std::unique_ptr<ShaderProgram> shader_;
    std::unique_ptr<DynamicVertexBuffer> buffer_;
    UiMesh mesh_;
    int drawCalls_ = 0;
    size_t preparedTexts_ = 0;
    uint64_t overlayId_ = 0;
    bool gpuFailed_ = false;
};

}  // namespace rl
