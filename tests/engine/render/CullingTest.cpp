/*
 * Checks which objects, lights and listeners each camera pass picks, without a graphics device: a
 * NullRenderer walks the scene and counts what would be drawn. The fixture sets up one camera at
 * the origin looking along +Z, tests place cubes, lamps or listeners around it, and a rendered
 * frame then leaves its result in the renderer's statistics, in IsVisible and in the records the
 * listeners keep. Light ranking is read from SceneCuller directly. Screen size and quality level
 * are global, so the fixture sets them before each test.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderListener.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneCuller.h"
#include "engine/render/Screen.h"

namespace rl {
namespace {

// Counts the cameras that were about to draw its object.
class Watcher : public Component, public RenderListener {
    RL_COMPONENT(Watcher)
public:
    std::vector<Camera*> seenBy;
    // Holds the value from the latest call only, so after several cameras it names the last one
    // that saw the object.
    Camera* currentDuringCall = nullptr;
    void OnWillRenderObject(Camera& camera) override {
        seenBy.push_back(&camera);
        currentDuringCall = Camera::Current();
    }
};

// Draws a hidden camera from inside another camera's pass, as a mirror does.
class MirrorLike : public Component, public RenderListener {
    RL_COMPONENT(MirrorLike)
public:
    Camera* hidden = nullptr;
    Camera* currentAfterNested = nullptr;
    int nested = 0;
    // True while the nested render runs. The hidden camera can see this object too, so its pass
    // calls the listener again; without the flag the two would call each other until the stack ran
    // out.
    bool inside = false;
    void OnWillRenderObject(Camera&) override {
        if (inside) return;  // a reflection inside the reflection is skipped
        inside = true;
        ++nested;
        hidden->Render();
        // Read after the nested pass has ended, to show that the outer camera was put back and not
        // merely cleared.
        currentAfterNested = Camera::Current();
        inside = false;
    }
};

struct CullingFixture : ::testing::Test {
    World world;
    NullRenderer* renderer = nullptr;
    Camera* cam = nullptr;
    std::shared_ptr<Material> paint = std::make_shared<Material>("Paint");

    void SetUp() override {
        Screen::SetSize(1280, 720);
        QualitySettings::SetLevel(QualityLevel::High);
        // The world takes ownership and the fixture keeps a borrowed pointer, which goes stale as
        // soon as the service is removed or replaced.
        renderer = static_cast<NullRenderer*>(world.AddService<Renderer>(std::make_unique<NullRenderer>()));
        RenderSettings::Of(world).skybox = nullptr;  // count only objects
        cam = world.CreateObject("Cam")->AddComponent<Camera>();
    }
    // The quality level outlives the world, so a test that lowers it would otherwise change the
    // draw distance for whatever runs next.
    void TearDown() override { QualitySettings::SetLevel(QualityLevel::High); }
    MeshRenderer* Cube(const char* name, Vector3 at) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = PrimitiveMeshes::Cube();
        r->sharedMaterials = {paint};
        return r;
    }
    // Renders one whole frame first. The count covers that frame alone, so successive calls can be
    // compared directly.
    int Draws() {
        renderer->RenderFrame(world);
        return renderer->Stats().drawCalls;
    }
};

TEST_F(CullingFixture, OnlyEnabledRenderersOnActiveObjectsInViewAndMaskAreDrawn) {
    MeshRenderer* ahead = Cube("Ahead", {0, 0, 5});
    MeshRenderer* behind = Cube("Behind", {0, 0, -5});
    MeshRenderer* aside = Cube("Far left", {-50, 0, 5});
    EXPECT_EQ(Draws(), 1);
    EXPECT_TRUE(ahead->IsVisible());
    EXPECT_FALSE(behind->IsVisible());
    EXPECT_FALSE(aside->IsVisible());

    ahead->SetEnabled(false);
    EXPECT_EQ(Draws(), 0);
    EXPECT_FALSE(ahead->IsVisible()) << "visibility is of the last frame";
    ahead->SetEnabled(true);
    ahead->Object().SetActive(false);
    EXPECT_EQ(Draws(), 0);
    ahead->Object().SetActive(true);
    ahead->Object().SetLayer(9);
    cam->cullingMask = ~(1 << 9);
    EXPECT_EQ(Draws(), 0);
    // The mask now admits layer 9 alone, so the cube that was just hidden is the only one left
    // that can be drawn.
    cam->cullingMask = 1 << 9;
    EXPECT_EQ(Draws(), 1);
}

TEST_F(CullingFixture, DrawDistanceFollowsTheQualityLevel) {
    Cube("Near", {0, 0, 5});
    Cube("Mid", {0, 0, 400});
    // Puts the far plane well beyond both cubes, so only the draw distance of the quality level
    // can drop the one at 400.
    cam->farClipPlane = 2000;
    EXPECT_EQ(Draws(), 2);
    QualitySettings::SetLevel(QualityLevel::Low);
    EXPECT_EQ(Draws(), 1) << "Low draws " << QualitySettings::Current().drawDistance << " m";
}

// A camera told only part of its image is looked at draws only what can show there.
TEST_F(CullingFixture, OnlyWhatCanShowInTheSeenPartIsDrawn) {
    MeshRenderer* left = Cube("Left", {-3, 0, 10});
    MeshRenderer* right = Cube("Right", {3, 0, 10});
    EXPECT_EQ(Draws(), 2);
    cam->seenPart = {0, 0, 0.5f, 1};
    EXPECT_EQ(Draws(), 1);
    EXPECT_TRUE(left->IsVisible());
    EXPECT_FALSE(right->IsVisible());
    // The fields are x, y, width and height as fractions of the image, with y counted from the
    // bottom. This part starts at 60% of the height, while the cubes sit around the middle at 50%;
    // the next one spans 30% to 70% and catches the right cube.
    cam->seenPart = {0.5f, 0.6f, 0.5f, 0.4f};  // the top right: above both
    EXPECT_EQ(Draws(), 0);
    cam->seenPart = {0.5f, 0.3f, 0.5f, 0.4f};
    EXPECT_EQ(Draws(), 1);
    EXPECT_TRUE(right->IsVisible());
}

TEST_F(CullingFixture, ListenersHearEachCameraThatDrawsTheirObject) {
    MeshRenderer* r = Cube("Mirror", {0, 0, 5});
    auto* w = r->Object().AddComponent<Watcher>();
    Camera* second = world.CreateObject("Second")->AddComponent<Camera>();
    // The higher depth makes this camera render after the first, which fixes the order expected in
    // seenBy.
    second->depth = 1;
    Camera* away = world.CreateObject("Away")->AddComponent<Camera>();
    away->GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
    renderer->RenderFrame(world);
    ASSERT_EQ(w->seenBy.size(), 2u) << "the camera looking away does not draw it";
    EXPECT_EQ(w->seenBy[0], cam);
    EXPECT_EQ(w->seenBy[1], second);
    EXPECT_EQ(w->currentDuringCall, second);
    EXPECT_EQ(Camera::Current(), nullptr) << "no camera is current between frames";
    w->SetEnabled(false);
    renderer->RenderFrame(world);
    EXPECT_EQ(w->seenBy.size(), 2u) << "a disabled listener is not called";
}

TEST_F(CullingFixture, ListenersOnlyDetailCallsListenersAsFullCullingDoesAndNothingElse) {
    Watcher* ahead = Cube("Ahead", {0, 0, 5})->Object().AddComponent<Watcher>();
    Watcher* behind = Cube("Behind", {0, 0, -5})->Object().AddComponent<Watcher>();
    Watcher* masked = Cube("Masked", {0, 0, 8})->Object().AddComponent<Watcher>();
    // Inside the far plane of 2000 set below, so only the draw distance can rule it out.
    Watcher* far = Cube("Far", {0, 0, 1500})->Object().AddComponent<Watcher>();
    masked->Object().SetLayer(9);
    MeshRenderer* plain = Cube("Plain", {1, 0, 5});
    cam->cullingMask = ~(1 << 9);
    cam->farClipPlane = 2000;
    Camera* back = world.CreateObject("Back")->AddComponent<Camera>();
    back->GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
    back->depth = 1;
    renderer->RenderFrame(world);
    std::vector<std::vector<Camera*>> full;
    // Takes each record and leaves it empty, so the second renderer starts from nothing and the
    // two runs can be compared one to one.
    for (Watcher* w : {ahead, behind, masked, far}) full.push_back(std::exchange(w->seenBy, {}));
    // The masked cube is missing from both cameras for different reasons: the first excludes its
    // layer, the second looks the other way.
    ASSERT_EQ(full, (std::vector<std::vector<Camera*>>{{cam}, {back}, {}, {}})) << "masked, beyond the draw distance";

    // Destroys the old renderer, so the fixture's pointer has to be replaced before it is used
    // again.
    world.RemoveService<Renderer>();
    renderer = static_cast<NullRenderer*>(
        world.AddService<Renderer>(std::make_unique<NullRenderer>(NullRenderer::Detail::Listeners)));
    renderer->RenderFrame(world);
    std::vector<std::vector<Camera*>> lean;
    for (Watcher* w : {ahead, behind, masked, far}) lean.push_back(w->seenBy);
    EXPECT_EQ(lean, full);
    EXPECT_EQ(ahead->currentDuringCall, cam);
    EXPECT_TRUE(ahead->Object().GetComponent<MeshRenderer>()->IsVisible());
    // This cube was in view during the full run, so false here also shows that visibility does not
    // linger from an earlier frame.
    EXPECT_FALSE(plain->IsVisible()) << "drawables without listeners are not culled";
    EXPECT_EQ(renderer->Stats().drawCalls, 0);
    EXPECT_EQ(renderer->Stats().cameras, 2);
    EXPECT_EQ(Camera::Current(), nullptr);

    // The plain cube stays in the world, so the zero below comes from the lack of listeners and
    // not from an empty scene.
    for (Watcher* w : {ahead, behind, masked, far}) world.DestroyImmediate(&w->Object());
    renderer->RenderFrame(world);
    EXPECT_EQ(renderer->Stats().cameras, 0) << "without listeners no camera is visited";
}

TEST_F(CullingFixture, CameraRenderedFromInsideAnotherPassRestoresTheOuterCamera) {
    MeshRenderer* r = Cube("Puddle", {0, 0, 5});
    auto* m = r->Object().AddComponent<MirrorLike>();
    m->hidden = world.CreateObject("Reflection")->AddComponent<Camera>();
    // Disabled, so the frame does not render it by itself. The two cameras counted below are the
    // main one and the single nested pass.
    m->hidden->SetEnabled(false);
    renderer->RenderFrame(world);
    EXPECT_EQ(m->nested, 1) << "the hidden camera's own look at the puddle does not recurse";
    EXPECT_EQ(m->currentAfterNested, cam);
    EXPECT_EQ(renderer->Stats().cameras, 2);
    EXPECT_EQ(Camera::Current(), nullptr);
}

TEST_F(CullingFixture, DisabledCameraDrawsOnlyWhenAsked) {
    Cube("Ahead", {0, 0, 5});
    cam->SetEnabled(false);
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(renderer->Stats().cameras, 0);
    // An explicit call ignores the enabled state, which is how a mirror can drive a camera that
    // the frame passes over.
    cam->Render();
    EXPECT_EQ(renderer->Stats().cameras, 1);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
}

// A track-sized ground is drawn only where the camera looks and within the draw distance.
TEST_F(CullingFixture, WideMeshesAreDrawnChunkByChunk) {
    SceneObject* o = world.CreateObject("Ground");
    o->transform.SetPosition({0, -1, 0});
    auto* ground = o->AddComponent<MeshRenderer>();
    ground->mesh = PrimitiveMeshes::MakePlane(3000, 3000, 60, 60);
    ground->sharedMaterials = {paint};
    // Reaches past the edge of the ground at 1500, which leaves the draw distance as the limit on
    // how far ahead chunks are drawn.
    cam->farClipPlane = 5000;
    size_t chunks = ground->mesh->Chunks().size();
    ASSERT_GT(chunks, 4u);
    int ahead = Draws();
    int triangles = renderer->Stats().triangles;
    EXPECT_GT(ahead, 1);
    EXPECT_LT(size_t(ahead), chunks / 2) << "the half behind and the land past " << QualitySettings::Current().drawDistance << " m are left out";
    EXPECT_LT(size_t(triangles), ground->mesh->TriangleCount() / 2);
    EXPECT_TRUE(ground->IsVisible());
    // The plane extends 1500 each way, so it now spans z from 2500 to 5500. Its near edge is still
    // inside the far plane of 5000, so only the draw distance removes it.
    o->transform.SetPosition({0, -1, 4000});  // wholly past the draw distance
    EXPECT_EQ(Draws(), 0);
}

TEST_F(CullingFixture, SunShadowCastersAndSkyAreCounted) {
    Cube("Ahead", {0, 0, 5});
    Cube("Behind", {0, 0, -5});  // out of view, still casts a shadow into it
    SceneObject* sun = world.CreateObject("Sun");
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->shadows = LightShadows::Soft;
    RenderSettings::Of(world).skybox = RenderSettings::DaySky();
    Cube("Aside", {120, 0, -20});  // within the shadow distance, but beside the shadow map
    renderer->RenderFrame(world);
    EXPECT_EQ(renderer->Stats().shadowCasters, 2);
    EXPECT_EQ(renderer->Stats().drawCalls, 2 + 1 + 1) << "two shadow casters, the sky, one visible cube";
    l->shadows = LightShadows::None;
    // The skybox stays assigned, but a camera that clears to a solid colour does not draw it. With
    // the shadows off as well, the visible cube is all that remains.
    cam->clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(Draws(), 1);
}

TEST_F(CullingFixture, TheFewPixelLightsGoToTheNearestAndBrightestThatReachTheViewNotToThoseBehindIt) {
    QualitySettings::SetPixelLightCount(3);
    auto lamp = [&](const char* name, Vector3 at, float range) {
        auto* l = world.CreateObject(name)->AddComponent<Light>();
        l->GetTransform().SetPosition(at);
        l->range = range;
        return l;
    };
    // Range decides whether a lamp behind the camera matters: from z = -6 with range 4 the light
    // ends at z = -2, still behind, while from z = -4 with range 12 it reaches z = 8, in front.
    lamp("Behind near", {0, 3, -6}, 4);
    lamp("Behind", {2, 3, -9}, 4);
    Light* reachesIn = lamp("Behind, shining into view", {0, 3, -4}, 12);
    Light* ahead = lamp("Ahead", {0, 3, 30}, 10);
    Light* furtherAhead = lamp("Further ahead", {0, 3, 60}, 10);
    Light* bright = lamp("Far but eight times as bright", {0, 3, 80}, 30);
    bright->intensity = 8;
    world.Frame(0);
    CameraView view;
    SceneCuller::Cull(world, *cam, 1, view);
    ASSERT_EQ(view.lights.size(), 4u) << "the two behind the camera that cannot reach the view are left out";
    EXPECT_EQ(view.pixelLights, 3);
    EXPECT_EQ(view.lights[0], reachesIn);
    // The expected order agrees with intensity over squared distance: 8 / 80² is 1/800, just ahead
    // of 1 / 30², which is 1/900. The lamp at 60 gets 1/3600 and comes last.
    EXPECT_EQ(view.lights[1], bright);
    EXPECT_EQ(view.lights[2], ahead);
    EXPECT_EQ(view.lights[3], furtherAhead) << "past the per-pixel slots, still kept for lighting per vertex";

    // Adds more lamps than the view can hold. The nearest stands at z = 100, so all of them rank
    // below the lamp at 60 and the cut at kMaxLights falls within the row.
    for (int i = 0; i < CameraView::kMaxLights + 5; ++i) lamp("Row", {0, 3, 100 + float(i)}, 10);
    world.Frame(0);
    SceneCuller::Cull(world, *cam, 2, view);
    EXPECT_EQ(int(view.lights.size()), CameraView::kMaxLights);
    EXPECT_EQ(view.lights[3], furtherAhead) << "the row beyond ranks after the nearer ones";
}

}  // namespace
}  // namespace rl
