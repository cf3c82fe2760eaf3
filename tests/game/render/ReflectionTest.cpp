#include "game/render/Reflection.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderListener.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace Pelotan {
namespace {

// Says, for every camera about to draw its object, what the frame looked like to it then.
class Probe : public rl::Component, public rl::RenderListener {
    RL_COMPONENT(Probe)
public:
    struct Seen {
        rl::Camera* camera;
        int pixelLights;
        bool inverted;
    };
    std::vector<Seen> seen;
    void OnWillRenderObject(rl::Camera& camera) override {
        seen.push_back({&camera, rl::QualitySettings::PixelLightCount(), GetWorld().Service<rl::Renderer>()->invertCulling});
    }
};

struct ReflectionFixture : ::testing::Test {
    rl::World world;
    rl::NullRenderer* renderer = nullptr;
    rl::Camera* cam = nullptr;
    std::shared_ptr<rl::Material> water = std::make_shared<rl::Material>("Water", rl::ShaderKind::Reflective);

    void SetUp() override {
        rl::Screen::SetSize(1280, 720);
        rl::QualitySettings::SetLevel(rl::QualityLevel::High);
        renderer = static_cast<rl::NullRenderer*>(world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>()));
        cam = Viewer("Cam", {0, 3, -10});
    }
    void TearDown() override {
        rl::QualitySettings::SetLevel(rl::QualityLevel::High);
        rl::QualitySettings::SetRenderScale(1);
        Reflection::s_InsideRendering = false;
    }
    // A camera looking along +Z, tipped a little down.
    rl::Camera* Viewer(const char* name, rl::Vector3 at) {
        rl::SceneObject* o = world.CreateObject(name);
        o->transform.SetPositionAndRotation(at, rl::Quaternion::Euler(10, 0, 0));
        auto* c = o->AddComponent<rl::Camera>();
        c->farClipPlane = 300;
        return c;
    }
    // A 10 m mirror on the water layer, its up direction as the mirror's normal.
    Reflection* Mirror(rl::Vector3 at, int layer = Reflection::kMirrorLayer) {
        rl::SceneObject* o = world.CreateObject("Mirror");
        o->transform.SetPosition(at);
        o->SetLayer(layer);
        auto* r = o->AddComponent<rl::MeshRenderer>();
        r->mesh = rl::PrimitiveMeshes::Plane();
        r->sharedMaterials = {water};
        return o->AddComponent<Reflection>();
    }
    Probe* ProbeAt(rl::Vector3 at, int layer = 0) {
        rl::SceneObject* o = world.CreateObject("Probe");
        o->transform.SetPosition(at);
        o->SetLayer(layer);
        auto* r = o->AddComponent<rl::MeshRenderer>();
        r->mesh = rl::PrimitiveMeshes::Cube();
        r->sharedMaterials = {std::make_shared<rl::Material>("Paint")};
        return o->AddComponent<Probe>();
    }
    void Frame() {
        world.Frame(1.0 / 60.0);
        renderer->RenderFrame(world);
    }
    rl::Camera* OnlyReflectionCamera(Reflection& m) {
        EXPECT_EQ(m.m_ReflectionCameras.size(), 1u);
        return m.m_ReflectionCameras.empty() ? nullptr : m.m_ReflectionCameras.begin()->second.Get();
    }
};

// Clip-space depth over w of a world point seen through a camera: below -1 is in front of its near plane.
float ClipDepth(const rl::Camera& c, const rl::Vector3& p) {
    rl::Vector4 clip = c.ProjectionMatrix() * (c.WorldToCameraMatrix() * rl::Vector4{p.x, p.y, p.z, 1});
    return clip.z / clip.w;
}

TEST(ReflectionMatrix, MirrorsPointsInKnownPlanes) {
    const rl::Vector3 n = rl::Vector3{3, 4, 0}.Normalized();
    struct Case {
        const char* plane;
        rl::Vector4 p;
        rl::Vector3 point, mirrored;
    } cases[] = {
        {"y = 0", {0, 1, 0, 0}, {1, 5, 3}, {1, -5, 3}},
        {"y = 2", {0, 1, 0, -2}, {1, 5, 3}, {1, -1, 3}},
        {"x = -1", {1, 0, 0, 1}, {2, 7, -4}, {-4, 7, -4}},
        {"z = 3 seen from behind", {0, 0, -1, 3}, {0, 0, 0}, {0, 0, 6}},
        {"tilted through the origin", {n.x, n.y, n.z, 0}, {3, 4, 1}, {-3, -4, 1}},
        {"tilted, 5 m out", {n.x, n.y, n.z, -5}, {0, 0, 0}, {6, 8, 0}},
    };
    for (const Case& c : cases) {
        rl::Matrix4x4 r = Reflection::CalculateReflectionMatrix(c.p);
        rl::Vector3 got = r.MultiplyPoint3x4(c.point);
        EXPECT_NEAR((got - c.mirrored).Magnitude(), 0, 1e-5) << c.plane << ": got " << got.x << "," << got.y << "," << got.z;
        // Mirroring twice is no change; directions along the normal turn round.
        rl::Matrix4x4 twice = r * r;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(twice.m[i], rl::Matrix4x4::Identity().m[i], 1e-5) << c.plane;
        rl::Vector3 normal{c.p.x, c.p.y, c.p.z};
        EXPECT_NEAR((r.MultiplyVector(normal) + normal).Magnitude(), 0, 1e-5) << c.plane;
    }
}

TEST_F(ReflectionFixture, MirroredViewClipsEverythingBelowTheOffsetPlane) {
    struct Case {
        float height, offset;
    } cases[] = {{0, 0.02f}, {2, 0.02f}, {-1.5f, 0.5f}};
    for (const Case& c : cases) {
        Reflection* m = Mirror({0, c.height, 0});
        m->m_ClipPlaneOffset = c.offset;
        Frame();
        rl::Camera* rc = OnlyReflectionCamera(*m);
        ASSERT_NE(rc, nullptr);
        const float plane = c.height + c.offset;
        // The mirrored eye is as far below the plane as the real one is above it.
        EXPECT_NEAR(rc->EyePosition().y, 2 * plane - 3, 1e-3) << c.height;
        EXPECT_NEAR(rc->EyePosition().z, -10, 1e-3);
        // Ahead of the camera: just above the plane drawn, just below (and far below) cut by the near plane.
        for (float z : {0.0f, 4.0f, 20.0f}) {
            EXPECT_GT(ClipDepth(*rc, {0, plane + 0.05f, z}), -1) << c.height << " z " << z;
            EXPECT_LT(ClipDepth(*rc, {0, plane - 0.05f, z}), -1) << c.height << " z " << z;
            EXPECT_LT(ClipDepth(*rc, {0, plane - 3, z}), -1) << c.height << " z " << z;
        }
        // The clip plane in the mirrored view's space holds the offset surface's points.
        rl::Vector4 cp = m->CameraSpacePlane(*rc, {0, c.height, 0}, {0, 1, 0}, 1);
        for (rl::Vector3 p : {rl::Vector3{0, plane, 5}, rl::Vector3{7, plane, -2}}) {
            rl::Vector3 v = rc->WorldToCameraMatrix().MultiplyPoint3x4(p);
            EXPECT_NEAR(cp.x * v.x + cp.y * v.y + cp.z * v.z + cp.w, 0, 1e-3);
        }
        m->Object().SetActive(false);
        world.Destroy(&m->Object());
    }
}

TEST_F(ReflectionFixture, ACameraBelowThePlaneDrawsNoReflection) {
    Reflection* m = Mirror({0, 5, 0});
    Probe* p = ProbeAt({0, 6, 8});
    cam->GetTransform().SetPositionAndRotation({0, 3, -10}, rl::Quaternion::Euler(-10, 0, 0));
    Frame();
    EXPECT_TRUE(m->m_ReflectionCameras.empty());
    EXPECT_EQ(m->m_ReflectionTexture, nullptr);
    EXPECT_EQ(water->GetTexture("_ReflectionTex"), nullptr);
    ASSERT_EQ(p->seen.size(), 1u) << "only the real camera drew";
    // Up above it again, the reflection is drawn.
    cam->GetTransform().SetPositionAndRotation({0, 9, -10}, rl::Quaternion::Euler(20, 0, 0));
    Frame();
    EXPECT_EQ(m->m_ReflectionCameras.size(), 1u);
    EXPECT_EQ(water->GetTexture("_ReflectionTex"), m->m_ReflectionTexture);
}

TEST_F(ReflectionFixture, NobodyWatchingDrawsNoReflection) {
    // A headless run's renderer tells listeners nobody watches: the mirror stays undrawn while the
    // probe on the water still hears the real camera.
    world.RemoveService<rl::Renderer>();
    renderer = static_cast<rl::NullRenderer*>(
        world.AddService<rl::Renderer>(std::make_unique<rl::NullRenderer>(rl::NullRenderer::Detail::Listeners)));
    Reflection* m = Mirror({0, 0, 0});
    Probe* p = ProbeAt({0, 1, 8});
    Frame();
    EXPECT_TRUE(m->m_ReflectionCameras.empty());
    EXPECT_EQ(water->GetTexture("_ReflectionTex"), nullptr);
    EXPECT_EQ(p->seen.size(), 1u) << "the real camera only";
}

TEST_F(ReflectionFixture, ReflectionDrawsWithoutPixelLightsInvertedAndWithoutTheMirrorLayer) {
    Reflection* m = Mirror({0, 0, 0});
    Probe* above = ProbeAt({0, 1, 8});
    Probe* onWater = ProbeAt({2, 1, 8}, Reflection::kMirrorLayer);
    Frame();
    rl::Camera* rc = OnlyReflectionCamera(*m);
    ASSERT_NE(rc, nullptr);
    EXPECT_FALSE(rc->Enabled()) << "drawn on demand only";
    EXPECT_EQ(rc->targetTexture, m->m_ReflectionTexture);
    ASSERT_EQ(above->seen.size(), 2u);
    EXPECT_EQ(above->seen[0].camera, rc) << "the mirror is drawn while the real camera culls";
    EXPECT_EQ(above->seen[0].pixelLights, 0);
    EXPECT_TRUE(above->seen[0].inverted);
    EXPECT_EQ(above->seen[1].camera, cam);
    EXPECT_EQ(above->seen[1].pixelLights, rl::QualitySettings::For(rl::QualityLevel::High).pixelLightCount);
    EXPECT_FALSE(above->seen[1].inverted);
    ASSERT_EQ(onWater->seen.size(), 1u);
    EXPECT_EQ(onWater->seen[0].camera, cam);

    // With pixel lights kept, the reflection sees the level's budget.
    m->m_DisablePixelLights = false;
    above->seen.clear();
    Frame();
    ASSERT_EQ(above->seen.size(), 2u);
    EXPECT_EQ(above->seen[0].pixelLights, rl::QualitySettings::For(rl::QualityLevel::High).pixelLightCount);
}

TEST_F(ReflectionFixture, QualityPicksTheTextureSizeAndTheTextureIsKeptUntilItChanges) {
    Reflection* m = Mirror({0, 0, 0});
    Frame();
    ASSERT_NE(m->m_ReflectionTexture, nullptr);
    EXPECT_EQ(m->m_ReflectionTexture->Width(), 256);
    EXPECT_EQ(m->m_ReflectionTexture->Height(), 256);
    EXPECT_EQ(m->m_ReflectionTexture->name, "__MirrorReflection" + std::to_string(m->HandleIndex()));
    std::shared_ptr<rl::RenderTexture> low = m->m_ReflectionTexture;
    Frame();
    EXPECT_EQ(m->m_ReflectionTexture, low);
    for (auto [q, size] : {std::pair{ReflectionQuality::High, 1024}, std::pair{ReflectionQuality::Medium, 512}}) {
        m->reflectionQuality = q;
        Frame();
        EXPECT_EQ(m->m_TextureSize, size);
        EXPECT_EQ(m->m_ReflectionTexture->Width(), size);
        EXPECT_EQ(m->m_OldReflectionTextureSize, size);
        EXPECT_EQ(water->GetTexture("_ReflectionTex"), m->m_ReflectionTexture);
    }
}

// The screen image drawn at half size: the mirror's texture halves too (never under the floor), and
// is remade at full size once the scale is back.
TEST_F(ReflectionFixture, TextureFollowsTheRenderScale) {
    Reflection* m = Mirror({0, 0, 0});
    rl::QualitySettings::SetRenderScale(0.5f);
    for (auto [q, size] : {std::pair{ReflectionQuality::Low, 128}, std::pair{ReflectionQuality::High, 512}}) {
        m->reflectionQuality = q;
        Frame();
        ASSERT_NE(m->m_ReflectionTexture, nullptr);
        EXPECT_EQ(m->m_ReflectionTexture->Width(), size);
        EXPECT_EQ(m->m_ReflectionTexture->Height(), size);
        EXPECT_EQ(m->m_TextureSize, Reflection::TextureSizeFor(q));
        EXPECT_EQ(water->GetTexture("_ReflectionTex"), m->m_ReflectionTexture);
    }
    rl::QualitySettings::SetRenderScale(1);
    Frame();
    EXPECT_EQ(m->m_ReflectionTexture->Width(), 1024);
    EXPECT_EQ(Reflection::DrawnTextureSize(ReflectionQuality::Low, 0.1f), Reflection::kMinDrawnTextureSize);
}

// The part of the view a box covers: a box ahead, one beside the view, one behind, and a floor the
// camera stands over (partly behind the eye) that reaches the bottom of the view across its width.
TEST_F(ReflectionFixture, SeenPartIsWhereTheBoxShows) {
    rl::Camera* c = Viewer("Ahead", {0, 0, 0});
    c->GetTransform().SetRotation(rl::Quaternion::Identity());
    rl::ViewportRect ahead = Reflection::SeenPartOf(*c, {{0, 0, 10}, {1, 1, 1}});
    EXPECT_NEAR(ahead.x + ahead.width * 0.5f, 0.5f, 1e-3f);
    EXPECT_NEAR(ahead.y + ahead.height * 0.5f, 0.5f, 1e-3f);
    EXPECT_GT(ahead.width, 0.05f);
    EXPECT_LT(ahead.width, 0.3f);
    rl::ViewportRect beside = Reflection::SeenPartOf(*c, {{-100, 0, 10}, {1, 1, 1}});
    EXPECT_FLOAT_EQ(beside.width, 0);
    rl::ViewportRect behind = Reflection::SeenPartOf(*c, {{0, 0, -10}, {1, 1, 1}});
    EXPECT_FLOAT_EQ(behind.width, 0);
    rl::ViewportRect floor = Reflection::SeenPartOf(*c, {{0, -2, 0}, {500, 0.01f, 500}});
    EXPECT_FLOAT_EQ(floor.x, 0);
    EXPECT_FLOAT_EQ(floor.width, 1);
    EXPECT_FLOAT_EQ(floor.y, 0);
    EXPECT_NEAR(floor.y + floor.height, 0.5f, 0.01f);  // up to the horizon
}

// The reflection camera is told the mirror's part of the view; a mirror that covers none of it
// draws nothing.
TEST_F(ReflectionFixture, ReflectionDrawsOnlyTheMirrorsPartOfTheView) {
    Reflection* m = Mirror({0, 0, 0});
    Frame();
    rl::Camera* rc = OnlyReflectionCamera(*m);
    ASSERT_NE(rc, nullptr);
    rl::ViewportRect expected = Reflection::SeenPartOf(*cam, m->GetComponent<rl::MeshRenderer>()->WorldBounds());
    EXPECT_FLOAT_EQ(rc->seenPart.y, expected.y);
    EXPECT_FLOAT_EQ(rc->seenPart.height, expected.height);
    EXPECT_LT(rc->seenPart.y + rc->seenPart.height, 0.9f);  // the sky above the mirror is left out
}

TEST_F(ReflectionFixture, EachCameraGetsItsOwnNamedReflectionCamera) {
    Reflection* m = Mirror({0, 0, 0});
    rl::Camera* second = Viewer("Second", {3, 4, -12});
    Frame();
    Frame();
    ASSERT_EQ(m->m_ReflectionCameras.size(), 2u);
    for (rl::Camera* c : {cam, second}) {
        auto it = m->m_ReflectionCameras.find(c->HandleIndex());
        ASSERT_NE(it, m->m_ReflectionCameras.end());
        ASSERT_NE(it->second.Get(), nullptr);
        EXPECT_EQ(it->second->Object().Name(),
                  "Mirror Refl Camera id" + std::to_string(m->HandleIndex()) + " for " + std::to_string(c->HandleIndex()));
    }
}

TEST_F(ReflectionFixture, AMirrorInsideAReflectionDrawsNoReflectionOfItsOwn) {
    Reflection* first = Mirror({0, 0, 0});
    // A mirror the first one shows (not on the mirror layer), facing up 1 m above it.
    Reflection* second = Mirror({0, 1, 6}, 0);
    Frame();
    EXPECT_FALSE(Reflection::s_InsideRendering);
    rl::Camera* firstRc = OnlyReflectionCamera(*first);
    ASSERT_NE(firstRc, nullptr);
    // The second mirror was asked by the first's reflection camera and by the real one; only the
    // real one got a reflection.
    ASSERT_EQ(second->m_ReflectionCameras.size(), 1u);
    EXPECT_EQ(second->m_ReflectionCameras.begin()->first, cam->HandleIndex());
}

TEST_F(ReflectionFixture, DisablingLeavesNoTextureAndNoCamerasBehind) {
    Reflection* m = Mirror({0, 0, 0});
    rl::Camera* second = Viewer("Second", {3, 4, -12});
    Frame();
    std::weak_ptr<rl::RenderTexture> texture = m->m_ReflectionTexture;
    ASSERT_FALSE(texture.expired());
    m->SetEnabled(false);
    world.Frame(1.0 / 60.0);
    EXPECT_TRUE(texture.expired()) << "neither the mirror nor its materials keep the image";
    EXPECT_EQ(m->m_OldReflectionTextureSize, 0);
    EXPECT_TRUE(m->m_ReflectionCameras.empty());
    EXPECT_EQ(world.FindObjectsOfType<rl::Camera>().size(), 2u) << "only the real cameras are left";
    (void)second;
    // Enabled again, it starts afresh.
    m->SetEnabled(true);
    Frame();
    EXPECT_EQ(m->m_ReflectionCameras.size(), 2u);
    EXPECT_NE(m->m_ReflectionTexture, nullptr);
}

}  // namespace
}  // namespace Pelotan
