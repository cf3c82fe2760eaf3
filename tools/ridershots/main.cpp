/*
 * Takes posed pictures of a motorcycle rider by running the real game simulation with scripted
 * controls. Each call to Shot opens its own window and builds a fresh world with ground, sun,
 * camera and bike, so no pose carries over into the next picture. Inside it a Director component
 * feeds the script the game time on every update and then places the camera. The loop is
 * fast-forwarded to the wanted moment and saves a screenshot. A script's time thresholds and its
 * frame count therefore belong together: change one and the other may need to follow.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/vehicle/BikerAnim.h"
#include "game/vehicle/controlHub.h"

namespace {

using rl::Vector3;

// Scripts the bike's controls every frame and keeps the camera at a fixed offset from a target.
class Director : public rl::Component {
    RL_COMPONENT(Director)
public:
    std::function<void(float)> script;
    // Bike and camera are borrowed pointers, used without a null check in OnLateUpdate, so both
    // must be set before the first frame.
    rl::SceneObject* bike = nullptr;
    rl::Camera* camera = nullptr;
    Vector3 offset{3, 1.2f, 2};  // in the bike's heading frame
    bool followRagdoll = false;
    void OnUpdate() override {
        if (script) script(float(GetTime().gameTime));
    }
    void OnLateUpdate() override {
        Vector3 at = bike->transform.Position() + Vector3{0, 0.7f, 0};
        // Until a thrown ragdoll with a Hips transform exists, the camera keeps aiming at the
        // bike, so a shot can start before the fall.
        if (followRagdoll)
            if (auto* b = bike->GetComponentInChildren<Pelotan::BikerAnim>(); b && b->ThrownRagdoll())
                if (rl::Transform* hips = b->ThrownRagdoll()->transform.Find("Hips")) at = hips->Position();
        // Only the heading turns the offset. Lean and pitch are left out, so the camera stays
        // level and the rider's tilt shows in the picture.
        float yaw = bike->transform.EulerAngles().y;
        Vector3 o = rl::Quaternion::Euler(0, yaw, 0) * offset;
        camera->GetTransform().SetPosition(at + o);
        camera->GetTransform().LookAt(at);
    }
};

// Returns 1 if the window or the bike template is unavailable, otherwise the loop's own result.
int Shot(const std::string& png, int frames, Vector3 offset, bool followRagdoll, const std::function<void(rl::SceneObject*, float)>& script) {
    // The window outlives the world: the renderer lets go of its GL objects while the context exists.
    rl::WindowSettings ws;
    ws.width = 960, ws.height = 600, ws.vsync = false, ws.resizable = false;
    auto window = rl::Window::Open(ws);
    if (!window) {
        std::fprintf(stderr, "ridershots: no window or GL 3.3 context\n");
        return 1;
    }
    rl::World world;
    world.MakeCurrent();
    rl::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    // The world takes ownership on the next line; the raw pointer is kept because the window loop
    // needs the concrete renderer.
    auto* gl = new rl::GlRenderer();
    world.AddService<rl::Renderer>(std::unique_ptr<rl::Renderer>(gl));
    rl::PhysicsWorld::For(world);
    rl::RenderSettings::Of(world).ambientLight = {0.5f, 0.55f, 0.62f, 1};

    auto* ground = world.CreateObject("Ground");
    ground->SetLayer(rl::LayerNames::Instance().NameToLayer("Ground"));
    ground->transform.SetPosition({0, -0.3f, 0});
    const float h = 2000;
    // Both triangles are wound so that the cross product of their edges points up, (0, 2, 1) and
    // (0, 3, 2) alike. Keep the index order if the corners change.
    ground->AddComponent<rl::MeshCollider>()->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
    auto* slab = world.CreateObject("Slab");  // what the thrown rider lands on
    slab->SetLayer(ground->Layer());
    // The box is 1 high, so its top is at -0.8 + 0.5 = -0.3, level with the ground mesh.
    slab->transform.SetPosition({0, -0.8f, 0});
    slab->AddComponent<rl::BoxCollider>()->size = {1000, 1, 1000};
    // The visible surface only: the ground and slab carry colliders but no renderer, and the road
    // inherits the ground's height of -0.3.
    auto* road = world.CreateObject("Road", &ground->transform);
    road->transform.SetLocalScale({400, 1, 400});
    auto* r = road->AddComponent<rl::MeshRenderer>();
    r->mesh = rl::PrimitiveMeshes::Plane();
    auto asphalt = std::make_shared<rl::Material>("Asphalt", rl::ShaderKind::Lit);
    asphalt->SetColor({0.3f, 0.31f, 0.33f, 1});
    r->SetSharedMaterial(asphalt);

    auto* sun = world.CreateObject("Sun");
    sun->transform.SetRotation(rl::Quaternion::LookRotation(Vector3{0.6f, -1.2f, 0.8f}.Normalized()));
    auto* light = sun->AddComponent<rl::Light>();
    light->type = rl::LightType::Directional;
    light->intensity = 1.1f;
    light->shadows = rl::LightShadows::Soft;

    auto* camObj = world.CreateObject("Main Camera");
    camObj->SetTag(rl::Camera::kMainViewTag);
    auto* camera = camObj->AddComponent<rl::Camera>();
    camera->fieldOfView = 45;

    rl::SceneObject* proto = rl::Resources::LoadTemplate("PlayerVehicles/Falcon600");
    if (!proto) return 1;
    // Starts the bike's origin 0.35 above the ground surface, so it can settle during the skipped
    // frames.
    rl::SceneObject* bike = world.Instantiate(*proto, {0, 0.05f, 0}, rl::Quaternion::Identity());
    auto* d = world.CreateObject("Director")->AddComponent<Director>();
    d->bike = bike;
    d->camera = camera;
    d->offset = offset;
    d->followRagdoll = followRagdoll;
    // Captures locals by reference, which holds because the loop runs to its end inside this call.
    d->script = [&](float t) { script(bike, t); };

    rl::WindowLoop loop(world, *window, *gl);
    rl::WindowLoopSettings s;
    int skipped = 0;
    // Counts its own calls: with frames at 240 it answers true 239 times, then false from the
    // 240th on.
    s.fastForward = [&] { return ++skipped < frames; };
    s.frames = 1;
    s.screenshot = png;
    int rc = loop.Run(s);
    std::printf("%s\n", png.c_str());
    return rc;
}

}  // namespace

// ridershots OUT_DIR: pictures of the Falcon 600's rider.
int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : ".";
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::TypeOf<Director>();
    // Both helpers look on the bike's root object and use the result unchecked, so the template
    // must carry a controlHub and a Rigidbody there.
    auto hub = [](rl::SceneObject* b) { return b->GetComponent<Pelotan::controlHub>(); };
    // Metres per second to km/h: the limit of 45 below is 12.5 m/s.
    auto speed = [](rl::SceneObject* b) { return b->GetComponent<rl::Rigidbody>()->Velocity().Magnitude() * 3.6f; };
    // Results are combined with OR, so one failed picture does not stop the later ones but still
    // makes the exit code non-zero.
    int rc = 0;
    rc |= Shot(out + "/rider-lean.png", 240, {2.2f, 1.0f, 4.0f}, false, [&](rl::SceneObject* b, float t) {
        // Cutting the gas at 45 and restoring it below keeps the speed near that value, while
        // steering starts only after 2 seconds of straight running.
        hub(b)->gas = speed(b) < 45 ? 0.7f : 0;
        hub(b)->Horizontal = t > 2 ? 0.9f : 0;
    });
    rc |= Shot(out + "/rider-tuck.png", 300, {3.2f, 0.9f, 0.6f}, false, [&](rl::SceneObject* b, float) { hub(b)->gas = 1; });
    rc |= Shot(out + "/rider-wheelie.png", 200, {3.6f, 0.9f, 0.4f}, false, [&](rl::SceneObject* b, float t) {
        hub(b)->gas = 0.9f;
        // Switched on only after 2.3 seconds, so the bike has built up speed by then.
        hub(b)->bocdau = t > 2.3f;
        hub(b)->antiBocDau = true;
    });
    rc |= Shot(out + "/rider-thrown.png", 170, {-3.0f, 2.2f, -2.0f}, true, [&](rl::SceneObject* b, float t) {
        hub(b)->gas = 0.8f;
        // A brief window, to tip the bike once instead of holding it over. It is 0.02 seconds
        // wide, so frame steps shorter than that cannot jump past it.
        if (t > 1.5f && t < 1.52f) {
            auto* body = b->GetComponent<rl::Rigidbody>();
            rl::Vector3 e = body->Rotation().EulerAngles();
            // Keeps pitch and heading and replaces only the roll, laying the bike 75 degrees over.
            body->SetRotation(rl::Quaternion::Euler(e.x, e.y, 75));
        }
    });
    // Hard braking from speed, side view: the body sways forward over the tank.
    rc |= Shot(out + "/rider-braking.png", 265, {3.2f, 0.9f, 0.3f}, false, [&](rl::SceneObject* b, float t) {
        // Gas and brake swap at the same instant, so the two are never applied together.
        hub(b)->gas = t < 3.5f ? 1 : 0;
        hub(b)->thang = t < 3.5f ? 0 : 1;
    });
    // The tail lamp from behind: rolling off the throttle, then braking.
    rc |= Shot(out + "/lamp-off.png", 150, {0.6f, 1.0f, -3.2f}, false, [&](rl::SceneObject* b, float t) { hub(b)->gas = t < 1.5f ? 0.5f : 0; });
    // Same camera, frame count and throttle as the previous shot, so the pair differs only by the
    // brake input of 0.6 from 1.5 seconds on.
    rc |= Shot(out + "/lamp-braking.png", 150, {0.6f, 1.0f, -3.2f}, false, [&](rl::SceneObject* b, float t) {
        hub(b)->gas = t < 1.5f ? 0.5f : 0;
        hub(b)->thang = t < 1.5f ? 0 : 0.6f;
    });
    return rc;
}
