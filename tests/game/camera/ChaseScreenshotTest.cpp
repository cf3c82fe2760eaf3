// The player camera on the real renderer under Xvfb: a real bike template rides the fixture ring at
// speed; the chase view, the tank view and the trackside view are written as screenshots (in a child
// process started through xvfb-run) and checked for the bike where the camera says it should be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/EngineComponents.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/camera/CameraManager.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/PlayerControl.h"
#include "game/race/RaceManager.h"
#include "game/vehicle/BikeController.h"
#include "tests/support/FixedWindow.h"
#include "tests/support/FixtureTrack.h"
#include "tests/support/PrefsSandbox.h"
#include "tests/support/XvfbChild.h"

namespace {

using namespace Pelotan;
using rl::SceneObject;
using rl::Vector3;

constexpr const char* kChildEnv = "RL_CHASE_SCREENSHOTS";
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kRadius = 60;
constexpr float kSpeed = 28;  // m/s, about 100 km/h

std::shared_ptr<rl::Material> Paint(const char* name, rl::Color c) {
    auto m = std::make_shared<rl::Material>(name, rl::ShaderKind::Lit);
    m->SetColor(c);
    return m;
}

void Box(rl::World& w, const std::string& name, const Vector3& at, const Vector3& size, const rl::Quaternion& q,
         const std::shared_ptr<rl::Material>& m) {
    SceneObject* o = w.CreateObject(name);
    o->transform.SetPositionAndRotation(at, q);
    o->transform.SetLocalScale(size);
    auto* r = o->AddComponent<rl::MeshRenderer>();
    r->mesh = rl::PrimitiveMeshes::Cube();
    r->sharedMaterials = {m};
}

// Grass, a road along the ring and red and white posts on its outside, so speed shows.
void Dress(rl::test::FixtureTrack& t) {
    rl::World& w = t.world;
    SceneObject* sun = w.CreateObject("Sun");
    sun->transform.SetRotation(rl::Quaternion::Euler(50, -30, 0));
    auto* light = sun->AddComponent<rl::Light>();
    light->type = rl::LightType::Directional;
    light->intensity = 1.1f;
    Box(w, "Grass", {0, -0.8f, kRadius}, {400, 1, 400}, rl::Quaternion::Identity(), Paint("Grass", {0.30f, 0.48f, 0.22f, 1}));
    auto road = Paint("Road", {0.22f, 0.22f, 0.24f, 1});
    auto red = Paint("Post Red", {0.85f, 0.1f, 0.1f, 1}), white = Paint("Post White", {0.95f, 0.95f, 0.95f, 1});
    const size_t n = t.nodes.size();
    for (size_t i = 0; i < n; ++i) {
        Vector3 a = t.nodes[i]->transform.Position(), b = t.nodes[(i + 1) % n]->transform.Position();
        Vector3 dir = b - a;
        rl::Quaternion q = rl::Quaternion::LookRotation(dir);
        Box(w, "Road", (a + b) * 0.5f + Vector3{0, -0.29f, 0}, {9, 0.02f, dir.Magnitude() + 0.6f}, q, road);
        Vector3 outward = (a - Vector3{0, 0, kRadius}).Normalized();
        Box(w, "Post", a + outward * 6 + Vector3{0, 0.2f, 0}, {0.4f, 1, 0.4f}, q, i % 2 ? red : white);
    }
}

struct Shot {
    std::string file;
    Vector3 bikeOnScreen;  // pixels from the bottom-left; z = distance along the view
};

TEST(ChaseScreenshotChild, RideTheRing) {
    const char* out = std::getenv(kChildEnv);
    if (!out) GTEST_SKIP() << "drawn only inside ChaseScreenshot.ChaseAndFixedViews";
    const std::string dir = out;
    rl::RegisterEngineComponents();
    RegisterGameComponents();
    rl::test::PrefsSandbox store;

    auto window = rl::test::OpenFixedWindow(kWidth, kHeight);
    if (!window) {
        std::ofstream(dir + "/nogl") << "no window or GL 3.3 context";
        GTEST_SKIP() << "no window or GL 3.3 context";
    }

    rl::test::FixtureTrack::Options options;
    options.nodes = 36;
    options.radius = kRadius;
    options.opponentTemplates = 0;
    rl::test::FixtureTrack t(options);
    auto* gl = new rl::GlRenderer();
    t.world.AddService<rl::Renderer>(std::unique_ptr<rl::Renderer>(gl));
    ASSERT_TRUE(gl->Ready());

    // The real bike, carried round the ring by the fixture's scripted rider.
    SceneObject* bike = rl::Resources::LoadTemplate("PlayerVehicles/Falcon600");
    ASSERT_NE(bike, nullptr);
    bike->GetComponent<rl::Rigidbody>()->isKinematic = true;
    bike->GetComponent<BikeController>()->SetEnabled(false);
    if (auto* p = bike->GetComponent<PlayerControl>()) p->SetEnabled(false);
    bike->AddComponent<rl::test::ScriptedRider>();
    t.race->playerCar = bike;
    t.race->countdownDelay = 0;
    t.race->countdownFrom = 0;
    t.race->totalRacers = 1;

    Dress(t);
    SceneObject* camObject = t.world.CreateObject("PlayerCamera");
    auto* camera = camObject->AddComponent<rl::Camera>();
    camera->farClipPlane = 800;
    auto* follow = camObject->AddComponent<PlayerCamera>();
    SceneObject* rig = t.world.CreateObject("CameraRig");
    auto* manager = rig->AddComponent<CameraManager>();
    manager->playerCamera = camera;

    t.StartAndSpawn();
    SceneObject* player = t.Player();
    ASSERT_NE(player, nullptr);
    rl::test::FixtureTrack::SetSpeed(player, kSpeed);

    rl::WindowLoop loop(t.world, *window, *gl);
    auto project = [&] { return camera->WorldToScreenPoint(player->transform.Position() + Vector3{0, 0.5f, 0}); };
    // Frame-to-frame movement of the bike on screen while chasing at a steady speed: a camera that
    // moved before the bike's pose was final would make it shake.
    float worstStep = 0;
    Vector3 previous{};
    int measured = 0;
    // The bike as drawn must move at its riding speed every frame, however many physics steps the
    // frame held; without interpolation it would stand still in some frames and leap in others.
    float worstSpeedError = 0;
    Vector3 lastDrawn{};
    auto runUntil = [&](double gameTime, bool measure) {
        while (t.world.time.gameTime < gameTime) {
            if (!loop.Step()) return false;
            // The tail light, off the aim point, shows any shake of the camera against the bike.
            Vector3 now = camera->WorldToScreenPoint(player->transform.TransformPoint({0, 0.7f, -0.74f}));
            if (measure && measured++ > 0) worstStep = std::max(worstStep, (Vector3{now.x, now.y, 0} - Vector3{previous.x, previous.y, 0}).Magnitude());
            previous = now;
            Vector3 drawn = player->transform.Position();
            float dt = t.world.time.frameDelta;
            if (measure && measured > 1 && dt > 0)
                worstSpeedError = std::max(worstSpeedError, std::fabs((drawn - lastDrawn).Magnitude() / dt - kSpeed) / kSpeed);
            lastDrawn = drawn;
            window->SwapBuffers();
        }
        return true;
    };
    auto shoot = [&](const std::string& name) {
        ASSERT_TRUE(loop.Step());
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(gl->ReadPixels(rgba, w, h));
        ASSERT_TRUE(rl::ImageFile::WritePng(dir + "/" + name + ".png", rgba, w, h));
        window->SwapBuffers();
    };
    nlohmann::json probes;
    ASSERT_TRUE(runUntil(4, false));
    ASSERT_TRUE(t.race->raceStarted);
    ASSERT_TRUE(runUntil(7, true));
    shoot("chase");
    Vector3 s = project();
    probes["chase"] = {s.x, s.y, s.z};
    probes["chaseDistance"] = (camObject->transform.Position() - player->transform.Position()).Magnitude();
    probes["worstStepPixels"] = worstStep;
    probes["measuredFrames"] = measured;
    probes["worstSpeedError"] = worstSpeedError;
    probes["frames"] = loop.Frames();

    follow->SwitchCameras();
    ASSERT_TRUE(runUntil(7.5, false));
    shoot("tank");
    probes["tankMode"] = int(follow->cameraMode);
    follow->SwitchCameras();
    ASSERT_TRUE(runUntil(8, false));
    shoot("trackside");
    s = project();
    probes["trackside"] = {s.x, s.y, s.z};
    probes["tracksideMode"] = int(follow->cameraMode);
    std::ofstream(dir + "/probes.json") << probes.dump();
    t.world.RemoveService<rl::Renderer>();
    t.world.DestroyAllButKept();
}

struct Pixel {
    int r, g, b;
};

Pixel At(const std::vector<uint8_t>& img, int x, int y) {
    size_t i = (size_t(y) * size_t(kWidth) + size_t(x)) * 4;
    return {img[i], img[i + 1], img[i + 2]};
}

// Strongly red pixels (the bike's paint and leathers) in a box around a screen point.
int RedAround(const std::vector<uint8_t>& img, const nlohmann::json& screen, int half) {
    int cx = int(screen[0].get<float>()), cy = kHeight - 1 - int(screen[1].get<float>());
    int red = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x) {
            Pixel p = At(img, x, y);
            if (p.r > 110 && p.r > p.g * 2 && p.r > p.b * 2) ++red;
        }
    return red;
}

std::vector<uint8_t> Load(const std::string& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> img = rl::ImageFile::Read(file, w, h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    return img;
}

TEST(ChaseScreenshot, ChaseAndFixedViews) {
    if (!rl::test::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb); the screenshot test needs it";
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("rl_chase_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int status = rl::test::RunUnderXvfb(kChildEnv, dir.string(), "ChaseScreenshotChild.RideTheRing");
    if (fs::exists(dir / "nogl")) GTEST_SKIP() << "Xvfb gave no GL 3.3 context (is Mesa's libgl1-mesa-dri installed?)";
    ASSERT_TRUE(fs::exists(dir / "probes.json")) << "the drawing process did not finish (exit status " << status << ")";
    nlohmann::json p = nlohmann::json::parse(std::ifstream(dir / "probes.json"));

    // Chase: the bike sits in the middle of the view, a little below the centre, 5-7 m ahead.
    std::vector<uint8_t> chase = Load((dir / "chase.png").string());
    float sx = p["chase"][0], sy = p["chase"][1];
    EXPECT_NEAR(sx, kWidth / 2.0f, kWidth * 0.1f);
    EXPECT_GT(sy, kHeight * 0.3f);
    EXPECT_LT(sy, kHeight * 0.6f);
    EXPECT_GT(p["chaseDistance"].get<float>(), 5.0f);
    EXPECT_LT(p["chaseDistance"].get<float>(), 7.0f);
    EXPECT_GT(RedAround(chase, p["chase"], 60), 300) << "the red bike is drawn where the camera aims";
    Pixel sky = At(chase, kWidth / 2, 5);
    EXPECT_GT(sky.b, sky.r) << "sky above the horizon";
    EXPECT_LT(p["worstStepPixels"].get<float>(), 6.0f) << "the chased bike does not shake on screen";
    EXPECT_LT(p["worstSpeedError"].get<float>(), 0.1f) << "the bike is drawn moving smoothly between physics steps";

    // Tank view: fixed on the bike, looking down the road; the sky on top, the road below.
    EXPECT_EQ(p["tankMode"].get<int>(), int(CameraMode::Fixed));
    std::vector<uint8_t> tank = Load((dir / "tank.png").string());
    Pixel top = At(tank, kWidth / 2, 5), bottom = At(tank, kWidth / 2, kHeight - 5);
    EXPECT_GT(top.b, top.r);
    EXPECT_LT(bottom.b, top.b) << "ground or bike at the bottom, not sky";

    // Trackside view: ahead of the bike on its right, looking back at it.
    EXPECT_EQ(p["tracksideMode"].get<int>(), int(CameraMode::Fixed));
    std::vector<uint8_t> side = Load((dir / "trackside.png").string());
    EXPECT_GT(p["trackside"][2].get<float>(), 0) << "the bike is in front of the camera";
    EXPECT_GT(RedAround(side, p["trackside"], 150), 500);

    // RL_CHASE_KEEP=folder keeps the screenshots for a look.
    if (const char* keep = std::getenv("RL_CHASE_KEEP")) {
        fs::create_directories(keep);
        for (const char* f : {"chase.png", "tank.png", "trackside.png", "probes.json"})
            fs::copy_file(dir / f, fs::path(keep) / f, fs::copy_options::overwrite_existing);
    }
    fs::remove_all(dir);
}

}  // namespace
