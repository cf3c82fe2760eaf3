#include "tools/bikebuilder/BikeModel.h"

#include "tools/bikebuilder/BikeNightGear.h"
#include "tools/bikebuilder/RiderModel.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "game/camera/ChildCameraPosition.h"
#include "engine/audio/AudioSource.h"
#include "game/vehicle/BikeAudio.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/MotorbikeHubLink.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/Wheels.h"
#include "game/vehicle/BrakeLight2.h"
#include "game/vehicle/Brakelight.h"
#include "game/vehicle/controlHub.h"

namespace bikebuilder {

using rl::Color;
using rl::Quaternion;
using rl::SceneObject;
using rl::Vector3;

namespace {

Color ParseColour(const std::string& hex) {
    unsigned v = std::stoul(hex.substr(1), nullptr, 16);
    return {float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f, float(v & 0xff) / 255.f, 1};
}

struct Palette {
    std::shared_ptr<rl::Material> paint, accent, tyre, rim, metal, black, seat, headlight, taillight, taillightOn, brakeGlow, glass;
};

std::shared_ptr<rl::Material> MakeMaterial(const std::string& name, const Color& c, float gloss, rl::ShaderKind kind = rl::ShaderKind::Lit) {
    auto m = std::make_shared<rl::Material>(name, kind);
    m->SetColor(c);
    if (kind == rl::ShaderKind::Lit || kind == rl::ShaderKind::LitTransparent) m->SetFloat("_Glossiness", gloss);
    return m;
}

class Builder {
public:
    Builder(rl::World& w, const std::string& name, const Palette& p) : world_(w), p_(p), name_(name) {}

    SceneObject* Node(const std::string& name, SceneObject* parent, const Vector3& pos, const Vector3& euler = {}) {
        SceneObject* o = world_.CreateObject(name, parent ? &parent->transform : nullptr);
        o->transform.SetLocalPosition(pos);
        o->transform.SetLocalRotation(Quaternion::Euler(euler));
        return o;
    }
    // A primitive mesh part: "Cube", "Sphere", "Cylinder" (axis Y, height 2) or "Capsule".
    SceneObject* Part(const std::string& name, SceneObject* parent, const std::string& mesh, const Vector3& pos,
                      const Vector3& scale, const std::shared_ptr<rl::Material>& mat, const Vector3& euler = {}) {
        SceneObject* o = Node(name, parent, pos, euler);
        o->transform.SetLocalScale(scale);
        auto* r = o->AddComponent<rl::MeshRenderer>();
        r->mesh = rl::PrimitiveMeshes::ByName(mesh);
        r->SetSharedMaterial(mat);
        return o;
    }
    // A wheel visual: tyre, rim and hub, spinning about its own x axis.
    SceneObject* Wheel(const std::string& name, SceneObject* parent, float radius, float width, bool front) {
        SceneObject* v = Node(name, parent, {});
        const Vector3 axis{0, 0, 90};
        Part("Tyre", v, "Cylinder", {}, {radius * 2, width * 0.5f, radius * 2}, p_.tyre, axis);
        Part("Rim", v, "Cylinder", {}, {radius * 1.45f, width * 0.52f, radius * 1.45f}, p_.rim, axis);
        Part("Hub", v, "Cylinder", {}, {radius * 0.45f, width * 0.62f, radius * 0.45f}, p_.metal, axis);
        for (int k = 0; k < 3; ++k)
            Part("Spoke" + std::to_string(k), v, "Cube", {}, {width * 0.3f, radius * 1.35f, 0.035f}, p_.rim, {float(k) * 60.0f, 0, 0});
        if (front) Part("BrakeDisc", v, "Cylinder", {width * 0.42f, 0, 0}, {radius * 1.1f, 0.006f, radius * 1.1f}, p_.metal, axis);
        else Part("Sprocket", v, "Cylinder", {-width * 0.42f, 0, 0}, {radius * 0.8f, 0.008f, radius * 0.8f}, p_.black, axis);
        return v;
    }

private:
    rl::World& world_;
    const Palette& p_;
    std::string name_;
};

// Reads tuning values through the type's declared fields (components and plain records alike).
template <class T>
void LoadFields(T& target, const rl::Json& j, std::string& error) {
    struct Reader : rl::FieldReader {
        rl::Identifiable* Resolve(const rl::Json&) override { return nullptr; }
    } reader;
    if constexpr (std::is_base_of_v<rl::Component, T>) rl::TypeOf<T>().fields.Load(&target, j, reader);
    else rl::RecordFields<T>().Load(&target, j, reader);
    for (auto& e : reader.Errors()) error += e + "\n";
}

}  // namespace

SceneObject* BuildBike(rl::World& world, const rl::Json& d, std::string& error) {
    const std::string name = d.at("name").get<std::string>();
    const std::string style = d.value("style", std::string("sport"));  // sport, naked, supermoto
    const float wb = d.value("wheelbase", 1.4f);
    const float r = d.value("wheelRadius", 0.3f);
    const float tyreWidth = d.value("tyreWidth", 0.18f);
    const float travel = d.value("suspensionDistance", 0.12f);
    const float target = 0.5f;

    Palette p;
    p.paint = MakeMaterial(name + " Paint", ParseColour(d.value("colour", std::string("#c02020"))), 0.8f);
    p.accent = MakeMaterial(name + " Accent", ParseColour(d.value("accent", std::string("#f0f0f0"))), 0.7f);
    p.tyre = MakeMaterial("Tyre", {0.06f, 0.06f, 0.065f}, 0.15f);
    p.rim = MakeMaterial(name + " Rim", ParseColour(d.value("rimColour", std::string("#2a2a2a"))), 0.6f);
    p.metal = MakeMaterial("Brushed Metal", {0.62f, 0.63f, 0.66f}, 0.75f);
    p.black = MakeMaterial("Frame Black", {0.08f, 0.08f, 0.09f}, 0.4f);
    p.seat = MakeMaterial("Seat", {0.1f, 0.1f, 0.1f}, 0.2f);
    p.headlight = MakeMaterial("Headlight", {1.0f, 0.97f, 0.85f}, 0, rl::ShaderKind::Unlit);
    // The tail lamp glows dimly while riding and bright under braking.
    p.taillight = MakeMaterial("Tail Light", {0.38f, 0.03f, 0.03f}, 0, rl::ShaderKind::Unlit);
    p.taillightOn = MakeMaterial("Tail Light On", {1.0f, 0.12f, 0.08f}, 0, rl::ShaderKind::Unlit);
    p.brakeGlow = MakeMaterial("Brake Glow", {1.0f, 0.1f, 0.05f, 0.5f}, 0, rl::ShaderKind::UnlitTransparent);
    p.glass = MakeMaterial("Windscreen", {0.55f, 0.65f, 0.75f, 0.45f}, 0.95f, rl::ShaderKind::LitTransparent);

    Builder b(world, name, p);
    // The root sits at axle height; everything is laid out along +Z (forward).
    SceneObject* root = b.Node(name, nullptr, {});
    auto* body = root->AddComponent<rl::Rigidbody>();
    body->mass = d.value("mass", 240.0f);
    // Drawn between physics steps, so the chase camera sees a smooth bike at any frame rate.
    body->interpolation = rl::RigidbodyInterpolation::Interpolate;
    auto* box = root->AddComponent<rl::BoxCollider>();
    box->center = {0, 0.5f, 0};
    box->size = {0.42f, 0.55f, wb + 0.2f};
    auto* hub = root->AddComponent<Pelotan::controlHub>();
    if (d.contains("topSpeed")) hub->topSpeed = d["topSpeed"].get<float>();
    // "framework": the racing framework's arcade controller drives the bike instead of the bike physics.
    const bool framework = d.value("controller", std::string("physics")) == "framework";
    Pelotan::BikeController* bike = framework ? nullptr : root->AddComponent<Pelotan::BikeController>();
    // The engine's sources: the first one on the bike is the running engine, the second the high revs
    // (or the nitro on a framework bike). Heard in 3D with the distance fall-off of a loud engine.
    const rl::Json sounds = d.value("sounds", rl::Json::object());
    auto sound = [&](const char* key, const std::string& fallback) {
        return rl::AssetPath{sounds.value(key, std::string("Sounds/") + fallback + ".wav")};
    };
    auto addSource = [&] {
        auto* s = root->AddComponent<rl::AudioSource>();
        s->playOnAwake = false;
        s->spatialBlend = 1;
        s->minDistance = 3;
        s->maxDistance = 400;
        return s;
    };
    rl::AudioSource* engineSource = addSource();
    rl::AudioSource* secondSource = addSource();
    if (!framework) {
        auto* audio = root->AddComponent<Pelotan::BikeAudio>();
        audio->highRPMAudio = secondSource;
        audio->engineStartSound = sound("start", "EngineStart");
        audio->IdleRPM = sound("idle", name + "EngineIdle");
        audio->skid = sound("skid", "Skid");
        secondSource->clip = sound("high", name + "EngineHigh");
    }

    // A framework bike leans its chassis (everything drawn but the wheels) while the body stays upright.
    SceneObject* chassis = framework ? b.Node("Chassis", root, {}) : root;

    SceneObject* com = b.Node("CoM", root, {0, (d.contains("tuning") ? d["tuning"].value("normalCoM", -0.5f) : -0.5f), 0});

    auto makeWheel = [&](const std::string& objName, float z, bool front) {
        SceneObject* o = b.Node(objName, root, {0, 0, z});
        auto* w = o->AddComponent<rl::WheelCollider>();
        w->radius = r;
        w->suspensionDistance = travel;
        // At rest the wheel centre sits at the object's origin.
        w->center = {0, travel * (1 - target), 0};
        w->suspensionSpring.spring = d.value("spring", 30000.0f);
        w->suspensionSpring.damper = d.value("damper", 3500.0f);
        w->suspensionSpring.targetPosition = target;
        w->mass = d.value("wheelMass", 15.0f);
        w->wheelDampingRate = d.value("wheelDampingRate", 0.25f);
        if (d.contains("forwardFriction")) LoadFields(w->forwardFriction, d["forwardFriction"], error);
        if (d.contains("sidewaysFriction")) LoadFields(w->sidewaysFriction, d["sidewaysFriction"], error);
        // The framework controller finds its wheels' surface readers on the wheel objects (the bike
        // physics adds its own when it starts).
        if (framework) o->AddComponent<Pelotan::Wheels>()->wheelCollider = w;
        SceneObject* visual = b.Wheel(front ? "FrontWheel" : "RearWheel", o, r, tyreWidth, front);
        return std::pair{w, visual};
    };
    auto [frontCollider, frontVisual] = makeWheel("coll_front_wheel", wb * 0.5f, true);
    auto [rearCollider, rearVisual] = makeWheel("coll_rear_wheel", -wb * 0.5f, false);

    // Lower fork legs follow the front wheel (second child of the front wheel object).
    SceneObject* forkLower = b.Node("ForkLower", &frontCollider->Object(), {0, -0.15f, 0});
    for (float x : {-0.11f, 0.11f}) b.Part("Slider", forkLower, "Cylinder", {x, 0.3f, 0}, {0.055f, 0.22f, 0.055f}, p.metal);

    // Swing arm from its pivot back to the rear axle, sloping 8 degrees at rest.
    const float armLength = 0.55f;
    SceneObject* arm = b.Node("SwingArm", chassis, {0, armLength * 0.139f, -wb * 0.5f + armLength});
    for (float x : {-0.12f, 0.12f}) b.Part("Arm", arm, "Cube", {x, 0, -armLength * 0.5f}, {0.05f, 0.07f, armLength}, p.black);

    // Handlebars and upper fork: turned with the steering.
    SceneObject* bars = b.Node("Handlebars", chassis, {0, 0.78f, wb * 0.5f - 0.16f});
    float barWidth = style == "supermoto" ? 0.78f : (style == "naked" ? 0.7f : 0.56f);
    b.Part("Bar", bars, "Cylinder", {0, style == "sport" ? -0.02f : 0.06f, 0}, {0.028f, barWidth * 0.5f, 0.028f}, p.black, {0, 0, 90});
    for (float x : {-barWidth * 0.5f, barWidth * 0.5f}) b.Part("Grip", bars, "Cylinder", {x, style == "sport" ? -0.02f : 0.06f, 0}, {0.04f, 0.05f, 0.04f}, p.seat, {0, 0, 90});
    for (float x : {-0.11f, 0.11f}) b.Part("Stanchion", bars, "Cylinder", {x, -0.28f, 0.12f}, {0.045f, 0.3f, 0.045f}, p.metal, {-18, 0, 0});
    b.Part("TopClamp", bars, "Cube", {0, -0.04f, 0.02f}, {0.3f, 0.04f, 0.1f}, p.black);

    // Body work.
    SceneObject* bodyWork = b.Node("Body", chassis, {});
    b.Part("Frame", bodyWork, "Cube", {0, 0.46f, 0.05f}, {0.22f, 0.08f, wb * 0.62f}, p.black, {-12, 0, 0});
    b.Part("Engine", bodyWork, "Cube", {0, 0.28f, 0.08f}, {0.36f, 0.34f, 0.42f}, p.black);
    b.Part("Cylinders", bodyWork, "Cube", {0, 0.46f, 0.2f}, {0.32f, 0.16f, 0.22f}, p.metal, {-25, 0, 0});
    b.Part("Tank", bodyWork, "Sphere", {0, 0.66f, 0.16f}, {0.36f, 0.24f, 0.5f}, p.paint);
    b.Part("Seat", bodyWork, "Cube", {0, 0.66f, -0.28f}, {0.26f, 0.07f, 0.42f}, p.seat, {4, 0, 0});
    b.Part("Tail", bodyWork, "Cube", {0, 0.68f, -0.55f}, {0.22f, 0.12f, 0.36f}, p.paint, {-10, 0, 0});
    SceneObject* tailLight = b.Part("TailLight", bodyWork, "Cube", {0, 0.7f, -0.74f}, {0.14f, 0.05f, 0.02f}, p.taillight);
    // The glow plane faces backwards just behind the lamp and shows only under braking; the lamp's
    // light shines back and down onto the road behind.
    SceneObject* glow = b.Part("BrakeGlow", bodyWork, "Quad", {0, 0.7f, -0.76f}, {0.3f, 0.14f, 1}, p.brakeGlow);
    glow->GetComponent<rl::MeshRenderer>()->castShadows = false;
    glow->SetActive(false);
    SceneObject* lampLight = b.Node("BrakeLamp", bodyWork, {0, 0.7f, -0.8f}, {20, 180, 0});
    auto* lamp = lampLight->AddComponent<rl::Light>();
    lamp->type = rl::LightType::Spot;
    lamp->color = {1.0f, 0.08f, 0.04f};
    lamp->spotAngle = 120;
    lamp->range = 30;
    lamp->intensity = 0.5f;
    if (style == "supermoto") {
        // The supermoto's small lamp has no separate lit lens: light and glow only.
        auto* lights = root->AddComponent<Pelotan::BrakeLight2>();
        lights->brakePlane = glow;
        lights->brakelight = lamp;
    } else {
        auto* lights = root->AddComponent<Pelotan::Brakelight>();
        lights->brakePlane = glow;
        lights->brakelight = lamp;
        lights->brakesRenderer = tailLight->GetComponent<rl::MeshRenderer>();
        lights->brakesMaterialIndex = 0;
        lights->brakesOnMaterial = p.taillightOn;
        lights->brakesOffMaterial = p.taillight;
    }
    AddNightGear(world, *root, *bodyWork, wb);
    b.Part("Exhaust", bodyWork, "Cylinder", {0.16f, 0.3f, -0.45f}, {0.09f, 0.26f, 0.09f}, p.metal, {100, 0, 0});
    if (style == "sport") {
        b.Part("Fairing", bodyWork, "Cube", {0, 0.56f, wb * 0.5f - 0.12f}, {0.44f, 0.42f, 0.32f}, p.paint, {-25, 0, 0});
        b.Part("FairingSide", bodyWork, "Cube", {0, 0.38f, 0.3f}, {0.46f, 0.3f, 0.5f}, p.accent);
        b.Part("Screen", bodyWork, "Cube", {0, 0.82f, wb * 0.5f - 0.18f}, {0.3f, 0.2f, 0.01f}, p.glass, {-35, 0, 0});
        b.Part("Headlight", bodyWork, "Cube", {0, 0.58f, wb * 0.5f + 0.02f}, {0.26f, 0.08f, 0.03f}, p.headlight, {-20, 0, 0});
    } else if (style == "supermoto") {
        b.Part("NumberPlate", bodyWork, "Cube", {0, 0.8f, wb * 0.5f - 0.08f}, {0.26f, 0.22f, 0.02f}, p.accent, {-20, 0, 0});
        b.Part("SidePanel", bodyWork, "Cube", {0, 0.58f, -0.35f}, {0.3f, 0.16f, 0.4f}, p.accent);
        b.Part("Fender", bodyWork, "Cube", {0, 0.55f, wb * 0.5f + 0.05f}, {0.16f, 0.02f, 0.45f}, p.paint);
        b.Part("Headlight", bodyWork, "Sphere", {0, 0.74f, wb * 0.5f - 0.04f}, {0.09f, 0.09f, 0.05f}, p.headlight);
    } else {
        b.Part("Headlight", bodyWork, "Sphere", {0, 0.7f, wb * 0.5f - 0.02f}, {0.17f, 0.17f, 0.1f}, p.headlight);
        b.Part("Radiator", bodyWork, "Cube", {0, 0.42f, 0.34f}, {0.34f, 0.24f, 0.04f}, p.black, {-10, 0, 0});
        b.Part("Belly", bodyWork, "Cube", {0, 0.12f, 0.1f}, {0.3f, 0.08f, 0.4f}, p.paint);
    }

    // The rider holds the grips: hand targets just inside each grip, palms over the bar.
    const float gripY = style == "sport" ? -0.02f : 0.06f;
    SceneObject* leftGrip = b.Node("IK_leftHandTarget", bars, {-barWidth * 0.5f + 0.04f, gripY + 0.03f, -0.02f}, {-70, 0, 0});
    SceneObject* rightGrip = b.Node("IK_rightHandTarget", bars, {barWidth * 0.5f - 0.04f, gripY + 0.03f, -0.02f}, {-70, 0, 0});
    RiderColours colours{ParseColour(d.value("suitColour", std::string("#202428"))), ParseColour(d.value("accent", std::string("#f0f0f0"))),
                         ParseColour(d.value("helmetColour", std::string("#f2f2f2")))};
    BuildRider(world, {chassis, leftGrip, rightGrip, framework}, colours);
    const bool tuck = style == "sport";

    // Viewpoints the switch-camera key cycles through after the chase view: over the tank, just in
    // front of the helmet, then a trackside view from ahead on the right looking back at the rider.
    const float eyeHeight = tuck ? 1.12f : 1.3f;
    const float eyeForward = tuck ? 0.52f : 0.36f;
    SceneObject* tankView = b.Node("TankView", root, {0, eyeHeight, eyeForward}, {8, 0, 0});
    tankView->AddComponent<Pelotan::ChildCameraPosition>();
    SceneObject* sideView = b.Node("TracksideView", root, {2.2f, 0.8f, 2.0f}, {2, 227.7f, 0});
    sideView->AddComponent<Pelotan::ChildCameraPosition>();

    if (framework) {
        auto* fc = root->AddComponent<Pelotan::Motorbike_Controller>();
        fc->frontWheelTransform = frontVisual;
        fc->rearWheelTransform = rearVisual;
        fc->frontWheelCollider = frontCollider;
        fc->rearWheelCollider = rearCollider;
        fc->chassis = chassis;
        fc->handlebars = bars;
        fc->engineAudioSource = engineSource;
        fc->nitroAudioSource = secondSource;
        fc->engineSound = sound("engine", name + "Engine");
        fc->nitroSound = sound("nitro", "NitroHiss");
        fc->crashSounds = {rl::AssetPath{"Sounds/CrashThump1.wav"}, rl::AssetPath{"Sounds/CrashThump2.wav"}};
        // Off until the race starts (the race start and the time-trial set-up turn it on).
        fc->controllable = true;
        if (d.contains("tuning")) LoadFields(*fc, d["tuning"], error);
        root->AddComponent<Pelotan::MotorbikeHubLink>()->maxEngineRPM = d.value("maxEngineRPM", 10000.0f);
        if (!error.empty()) return nullptr;
        return root;
    }

    // Tuning: the bike's own numbers override the controller's defaults.
    bike->coll_frontWheel = frontCollider;
    bike->coll_rearWheel = rearCollider;
    bike->meshFrontWheel = frontVisual;
    bike->meshRearWheel = rearVisual;
    bike->CoM = com;
    bike->rearPendulumn = arm;
    bike->steeringWheel = bars;
    bike->suspensionFront_down = forkLower;
    if (d.contains("tuning")) LoadFields(*bike, d["tuning"], error);
    if (!error.empty()) return nullptr;
    return root;
}

}  // namespace bikebuilder
