#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

namespace rl {

class Material;
class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
RL_ENUM_NAMES(CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

// A rectangle in 0..1 of the target, from the bottom-left corner.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    static void Describe(FieldTable<ViewportRect>& f) {
        f.Add("x", &ViewportRect::x).Add("y", &ViewportRect::y).Add("width", &ViewportRect::width).Add("height", &ViewportRect::height);
    }
};

// A view of the world, drawn every frame while enabled (by depth, lower first) into the screen or a
// render texture. Camera space is left-handed with +Z forward, like the world.
class Camera : public Component {
    RL_COMPONENT(Camera)
public:
    static void Describe(FieldTable<Camera>& f);

    float depth = 0;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height
    ViewportRect rect;
    int cullingMask = -1;  // bit per layer
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    std::shared_ptr<RenderTexture> targetTexture;  // none: the screen
    std::shared_ptr<Material> skyMaterial;         // none: the world's sky (RenderSettings)
    bool renderShadows = true;                     // false: the sun's shadows are left out (cheap views)
    // The part of the image anyone will look at (0..1 of the camera's rectangle): only what can show
    // there is drawn, and only those pixels (a mirror's image seen through the mirror alone).
    ViewportRect seenPart;

    // The camera that is drawing right now (during OnWillRenderObject), or none.
    static Camera* Current();
    static void SetCurrent(Camera* c);
    // The tag that marks a scene's main view; Main finds the first enabled camera carrying it.
    static constexpr const char* kMainViewTag = "MainView";
    // The first enabled camera tagged kMainViewTag, or none.
    static Camera* Main(World& world);
    // Enabled cameras on active objects, by depth (then creation).
    static std::vector<Camera*> AllCameras(World& world);

    // Size of what the camera draws into, and its part of it, in pixels.
    int TargetWidth() const;
    int TargetHeight() const;
    struct PixelRect {
        int x, y, width, height;
    };
    PixelRect GetPixelRect() const;
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0; }

    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { customProjection_ = false; }
    Matrix4x4 WorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix() { customView_ = false; }
    // The projection with its near plane replaced by clipPlane (camera space: normal, distance).
    Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;
    // The projection narrowed to seenPart: what lies outside that part falls outside its clip space.
    Matrix4x4 SeenPartProjection() const;
    // Where the eye is, for lighting and fog (from a custom view matrix when one is set).
    Vector3 EyePosition() const;

    // Pixels from the bottom-left of the target; z is the distance along the view direction.
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    // 0..1 across the camera's own rectangle; z as above.
    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& v) const;
    Vector3 ScreenToWorldPoint(const Vector3& s) const;

    // Draws this camera now through the world's renderer (whether enabled or not).
    void Render();
    // Takes every setting from another camera (not the target texture).
    void CopyFrom(const Camera& other);

private:
    float aspect_ = 0;
    bool customProjection_ = false;
    bool customView_ = false;
    Matrix4x4 projection_;
    Matrix4x4 view_;
};

}  // namespace rl
