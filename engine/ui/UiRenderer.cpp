/*
 * Draws a world's UI as an overlay: each frame prepares fonts, gathers visible graphics into a
 * mesh, uploads it and issues one draw per batch. Mesh building stays apart from GL, whose shader
 * and buffer are made on the first frame that has something to draw. AttachTo ties this to the
 * renderer's overlay callback.
 */
#include "engine/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/DynamicVertexBuffer.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace rl {

namespace {

// Maps pixels to clip space: on a 1280 wide screen x = 0 gives -1, 640 gives 0 and 1280 gives 1.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

// Constructor and destructor are defined here because the unique_ptr members need the complete
// ShaderProgram and DynamicVertexBuffer types, which the header only declares.
UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

// Calling this again returns the same service without a second overlay, as a non-zero overlayId_
// marks it registered. The callback holds the world by reference and the service by pointer, so
// both must outlive its use.
UiRenderer& UiRenderer::AttachTo(World& world, Renderer& renderer) {
    UiRenderer* ui = world.Service<UiRenderer>();
    if (!ui) ui = world.AddService(std::make_unique<UiRenderer>());
    if (!ui->overlayId_) ui->overlayId_ = renderer.AddOverlay([&world, ui](int w, int h) { ui->Draw(world, w, h); });
    return *ui;
}

void UiRenderer::BuildMesh(const World& world, UiMesh& out) {
    out.Clear();
    // One buffer serves all graphics and is not cleared in the loop, so Build has to reset it
    // before filling it.
    UiGeometry g;
    for (Graphic* graphic : UiTree::DrawOrder(world)) {
        graphic->Build(g);
        // Geometry with no opacity anywhere (a faded-out screen cover) changes no pixel, yet a CPU
        // rasteriser would blend its whole area every frame.
        if (std::none_of(g.vertices.begin(), g.vertices.end(), [](const UiVertex& v) { return v.a > 0; })) continue;
        out.Append(g);
    }
}

bool UiRenderer::MakeGpuObjects() {
    if (shader_ && buffer_) return true;
    if (gpuFailed_) return false;
    shader_ = std::make_unique<ShaderProgram>("UI", kVertex, kFragment);
    if (!shader_->Valid()) {
        Log::Error("The UI shader did not build; the UI is not drawn");
        // Remembered so that a broken shader is reported once and not rebuilt every frame.
        gpuFailed_ = true;
        return false;
    }
    // Attribute slots match the shader's locations. The last flag normalises the colour bytes, so
    // 255 reaches the shader as 1.0.
    buffer_ = std::make_unique<DynamicVertexBuffer>(
        sizeof(UiVertex), std::vector<VertexAttribute>{{0, 2, offsetof(UiVertex, x)},
                                                       {1, 2, offsetof(UiVertex, u)},
                                                       {2, 4, offsetof(UiVertex, r), true}});
    return true;
}

void UiRenderer::PrepareFonts(const World& world) {
    std::vector<Text*> texts = world.AllOfType<Text>();
    if (texts.size() == preparedTexts_) return;
    preparedTexts_ = texts.size();
    for (const Text* t : texts)
        if (std::shared_ptr<FontAtlas> atlas = t->PrepareFont(); atlas && atlas->Atlas()) atlas->Atlas()->GlId();  // uploaded too
}

// The mesh is built before the size and GPU checks, so LastMesh is current even when nothing can
// be drawn, and LastDrawCalls is then 0.
void UiRenderer::Draw(const World& world, int width, int height) {
    drawCalls_ = 0;
    // Glyphs of texts not shown yet are baked and uploaded when they appear in the world (with
    // their screen), not in the frame they first show.
    PrepareFonts(world);
    BuildMesh(world, mesh_);
    if (mesh_.Indices().empty() || width <= 0 || height <= 0 || !MakeGpuObjects()) return;
    buffer_->SetVertices(mesh_.Vertices().data(), mesh_.Vertices().size());
    buffer_->SetIndices(mesh_.Indices().data(), mesh_.Indices().size());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so an opaque target stays opaque: half-transparent
    // over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    shader_->Use();
    shader_->SetVector2("uScreen", {float(width), float(height)});
    // With depth testing off, batch order alone decides what covers what.
    for (const UiMesh::Batch& b : mesh_.Batches()) {
        // The shader always samples, so plain colour geometry gets a white texture, which leaves
        // the vertex colour unchanged.
        std::shared_ptr<Texture> tex = b.texture ? b.texture : Texture::White();
        shader_->SetTexture("uTexture", tex->GlId(), 0);
        buffer_->Draw(PrimitiveKind::Triangles, b.firstIndex, b.indexCount);
        ++drawCalls_;
    }
}

}  // namespace rl
