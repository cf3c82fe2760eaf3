/*
 * Pins down the camera's conventions by sending known points through its matrices: depth grows
 * forwards, screen coordinates start at the bottom left, and clip depth runs from -1 to +1. Each
 * test starts with a new world and one camera at the origin on a 1280 by 720 screen, which is
 * where the expected pixel numbers come from.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace rl {
namespace {

struct CameraFixture : ::testing::Test {
    World world;
    Camera* cam = nullptr;
    void SetUp() override {
        Screen::SetSize(1280, 720);
        cam = world.CreateObject("Cam")->AddComponent<Camera>();
    }
};

TEST_F(CameraFixture, ProjectionMapsTheLeftHandedViewToGlClipSpace) {
    cam->nearClipPlane = 1;
    cam->farClipPlane = 100;
    // The points lie at positive z because view depth counts forwards here; a view looking down
    // -Z, as is usual with OpenGL, would need -1 and -100.
    Matrix4x4 p = cam->ProjectionMatrix();
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1, 1e-5) << "near plane at depth -1";
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1, 1e-4) << "far plane at depth +1";
    EXPECT_GT(p.MultiplyPoint({1, 0, 10}).x, 0) << "+X is right";
    EXPECT_GT(p.MultiplyPoint({0, 1, 10}).y, 0) << "+Y is up";
}

TEST_F(CameraFixture, WorldToScreenFollowsTheCameraPose) {
    // Looking along +X from the origin: forward is +X, right is -Z.
    cam->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    Vector3 ahead = cam->WorldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(ahead.x, 640, 0.01);
    EXPECT_NEAR(ahead.y, 360, 0.01);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    // One step towards -Z is one step to the right for this pose, so x passes the centre at 640.
    // On the next line a higher point gets a larger y, so y counts upwards.
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, -1}).x, 640);
    EXPECT_GT(cam->WorldToScreenPoint({10, 1, 0}).y, 360);
    EXPECT_LT(cam->WorldToScreenPoint({-10, 0, 0}).z, 0) << "behind the camera";
    // And back.
    Vector3 w = cam->ScreenToWorldPoint({900, 200, 25});
    Vector3 s = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(s.x, 900, 0.05);
    EXPECT_NEAR(s.y, 200, 0.05);
    EXPECT_NEAR(s.z, 25, 1e-3);
}

TEST_F(CameraFixture, ViewportRectAndTargetTextureSetThePixelRect) {
    // The rect is in fractions of the target: 0.5 * 1280 gives x and width 640, and 0.5 * 720
    // gives height 360.
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    Camera::PixelRect r = cam->GetPixelRect();
    EXPECT_EQ(r.x, 640);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 360);
    EXPECT_NEAR(cam->Aspect(), 16.0f / 9.0f, 1e-5);
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    // The texture now replaces the screen as the base, so 2 * 256 = 512 is cut back to 256 and 2 *
    // 128 = 256 to 128.
    cam->rect = {0, 0, 2, 2};  // clamped to the target
    r = cam->GetPixelRect();
    EXPECT_EQ(r.width, 256);
    EXPECT_EQ(r.height, 128);
}

TEST_F(CameraFixture, ObliqueProjectionPutsTheNearPlaneOnTheClipPlane) {
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 500;
    // A tilted plane ahead of the camera (the camera on its negative side), as mirrors use.
    Vector3 n = Vector3{0.1f, 0.3f, 0.95f}.Normalized();
    float d = -4.0f;
    Matrix4x4 o = cam->CalculateObliqueMatrix({n.x, n.y, n.z, d});
    for (Vector2 xy : {Vector2{0, 0}, Vector2{3, -1}, Vector2{-2, 2}}) {
        // Solves n.p + d = 0 for z, which puts the point exactly on the plane. For x = y = 0 that
        // is 4 / 0.949, about 4.22 ahead of the camera.
        Vector3 p{xy.x, xy.y, (-d - n.x * xy.x - n.y * xy.y) / n.z};
        EXPECT_NEAR(o.MultiplyPoint(p).z, -1, 1e-3) << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_LT(o.MultiplyPoint({0, 0, 1}).z, -1) << "the old near region in front of the plane is clipped";
    cam->SetProjectionMatrix(o);
    EXPECT_EQ(cam->ProjectionMatrix(), o);
    cam->ResetProjectionMatrix();
    EXPECT_NE(cam->ProjectionMatrix(), o);
}

TEST_F(CameraFixture, CustomViewMatrixMovesTheEye) {
    Matrix4x4 view = Matrix4x4::LookFrom({1, 2, 3}, Quaternion::Identity());
    cam->SetWorldToCameraMatrix(view);
    // The eye is worked out from the custom view matrix. The transform never leaves the origin,
    // which is why the reset below brings back zero.
    Vector3 eye = cam->EyePosition();
    EXPECT_NEAR(eye.x, 1, 1e-5);
    EXPECT_NEAR(eye.y, 2, 1e-5);
    EXPECT_NEAR(eye.z, 3, 1e-5);
    cam->ResetWorldToCameraMatrix();
    EXPECT_EQ(cam->EyePosition(), Vector3{});
}

TEST_F(CameraFixture, AllCamerasAreSortedByDepthAndMainNeedsTheTag) {
    Camera* b = world.CreateObject("B")->AddComponent<Camera>();
    Camera* off = world.CreateObject("Off")->AddComponent<Camera>();
    cam->depth = 5;
    b->depth = -1;
    off->SetEnabled(false);
    auto all = Camera::AllCameras(world);
    ASSERT_EQ(all.size(), 2u);
    // B was created after the first camera, so creation order would fail here; depth -1 comes
    // before 5. The disabled camera is missing from the list altogether.
    EXPECT_EQ(all[0], b);
    EXPECT_EQ(all[1], cam);
    EXPECT_EQ(Camera::Main(world), nullptr);
    cam->Object().SetTag(Camera::kMainViewTag);
    EXPECT_EQ(Camera::Main(world), cam);
}

}  // namespace
}  // namespace rl
