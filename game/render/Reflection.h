#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderListener.h"
#include "game/render/ReflectionQuality.h"

namespace rl {
struct Bounds;
class Camera;
struct ViewportRect;
class RenderTexture;
}  // namespace rl

namespace Pelotan {

// A flat mirror (wet road, water): each time a camera is about to draw this object, the scene is
// drawn once more from that camera mirrored in the object's plane (its position and up direction)
// into a square texture, which the object's materials sample in screen space as "_ReflectionTex".
// The near plane of the mirrored view lies on the mirror, so nothing below it shows; mirrors inside
// a reflection are drawn without their own reflection.
class Reflection : public rl::Component, public rl::RenderListener {
    RL_COMPONENT(Reflection)
public:
    ReflectionQuality reflectionQuality = ReflectionQuality::Low;
    bool m_DisablePixelLights = true;
    int m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.02f;
    int m_ReflectLayers = -1;
    // One hidden reflection camera per camera that has looked at the mirror, by that camera's id.
    std::unordered_map<uint32_t, rl::Ref<rl::Camera>> m_ReflectionCameras;
    std::shared_ptr<rl::RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;  // the size the texture was made at
    // True while any mirror's reflection is being drawn.
    static inline bool s_InsideRendering = false;

    // The layer mirrors live on; never shown in a reflection.
    static constexpr int kMirrorLayer = 4;

    static void Describe(rl::FieldTable<Reflection>& f);
    static int TextureSizeFor(ReflectionQuality q);
    // The size the texture is made at: the quality's size times the render scale the screen image
    // is drawn at, never under kMinDrawnTextureSize.
    static int DrawnTextureSize(ReflectionQuality q, float renderScale);
    static constexpr int kMinDrawnTextureSize = 64;

    void OnWillRenderObject(rl::Camera& camera) override;
    void OnDisable() override;

    // The reflection camera for a camera, made on first use; also (re)makes the texture.
    rl::Camera* CreateMirrorObjects(rl::Camera& currentCamera);
    static void UpdateCameraModes(const rl::Camera& src, rl::Camera& dest);
    // The plane through pos with this normal, in cam's view space, facing sideSign: (normal, distance).
    rl::Vector4 CameraSpacePlane(const rl::Camera& cam, const rl::Vector3& pos, const rl::Vector3& normal, float sideSign) const;
    // The mirror matrix of plane (x, y, z, w): a point p goes to p - 2 (n.p + w) n.
    static rl::Matrix4x4 CalculateReflectionMatrix(const rl::Vector4& plane);
    // The part of camera's view (0..1) a world box covers, clamped to the view; empty when it is
    // wholly outside.
    static rl::ViewportRect SeenPartOf(const rl::Camera& camera, const rl::Bounds& box);

private:
    uint64_t Id() const { return HandleIndex(); }
};

}  // namespace Pelotan
