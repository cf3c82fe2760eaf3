/*
 * Builds a bike's dashboard out of primitive meshes and text, and hands the moving parts to two
 * components on the dash node: Rpmmeter gets the needle, RacingDisplayControl the texts, the bar
 * and the materials. The position comes from the bike's "TankView" node, so that node must exist
 * before AddDash is called. The rider looks along +Z, so parts with a smaller z lie nearer to the
 * eye; the small z offsets keep the layers from coinciding.
 */
#include "tools/bikebuilder/BikeDash.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/TextMesh.h"
#include "game/hud/RacingDisplayControl.h"
#include "game/hud/Rpmmeter.h"

namespace bikebuilder {

using rl::SceneObject;
using rl::Vector3;

namespace {

constexpr float kSweep = 240;      // degrees from 0 to 12000 rpm, clockwise from the lower left
constexpr float kDialRadius = 0.043f;
const Vector3 kDialCentre{-0.062f, -0.004f, 0};

std::shared_ptr<rl::Material> Unlit(const std::string& name, rl::Color c) {
    auto m = std::make_shared<rl::Material>(name, rl::ShaderKind::Unlit);
    m->SetColor(c);
    return m;
}

SceneObject* Node(rl::World& world, const std::string& name, SceneObject& parent, Vector3 pos, Vector3 euler = {}) {
    SceneObject* o = world.CreateObject(name, &parent.transform);
    o->transform.SetLocalPosition(pos);
    o->transform.SetLocalRotation(rl::Quaternion::Euler(euler));
    return o;
}

// The size is set as the object's scale, which children would inherit, so anything that carries
// other parts is made with Node instead.
SceneObject* Box(rl::World& world, const std::string& name, SceneObject& parent, Vector3 pos, Vector3 size, const std::shared_ptr<rl::Material>& m,
                 float roll = 0) {
    SceneObject* o = Node(world, name, parent, pos, {0, 0, roll});
    o->transform.SetLocalScale(size);
    auto* r = o->AddComponent<rl::MeshRenderer>();
    r->mesh = rl::PrimitiveMeshes::ByName("Cube");
    r->SetSharedMaterial(m);
    r->castShadows = false;
    return o;
}

// Text facing the rider (the dash's -Z side); height in metres.
rl::TextMesh* Text(rl::World& world, const std::string& name, SceneObject& parent, Vector3 pos, float height, rl::TextAnchor anchor,
                   rl::Color color) {
    SceneObject* o = Node(world, name, parent, pos);
    auto* t = o->AddComponent<rl::TextMesh>();
    t->fontSize = 40;
    // The 40 is the font size set above, and both must change together: a height of 0.036 gives a
    // character size of 0.009.
    t->characterSize = height * 10 / 40;
    t->anchor = anchor;
    t->color = color;
    return t;
}

}  // namespace

void AddDash(rl::World& world, SceneObject& bike) {
    rl::Transform* eye = bike.transform.Find("TankView");
    if (!eye) return;
    const Vector3 e = eye->LocalPosition();
    // Below and ahead of the eye, tilted back to face it. On a bike whose rider sits on a leaning
    // chassis (the framework bike) the dash leans with them, or it would stand clear of a banked rider.
    rl::Transform* chassis = bike.transform.Find("Chassis");
    SceneObject* mount = chassis ? &chassis->Object() : &bike;
    // The eye's position is relative to the bike's root. It also fits under "Chassis" because
    // BuildBike places that node at the root's origin without a turn. An eye at height 1.12 and
    // 0.52 forward puts the dash at 0.93 and 0.96.
    SceneObject* dash = Node(world, "Dash", *mount, {0, e.y - 0.19f, e.z + 0.44f}, {24, 0, 0});
    const std::string prefix = bike.Name() + " Dash ";
    auto face = Unlit(prefix + "Face", {0.05f, 0.05f, 0.06f, 1});
    auto tick = Unlit(prefix + "Tick", {0.85f, 0.86f, 0.9f, 1});
    auto red = Unlit(prefix + "Red", {0.95f, 0.15f, 0.1f, 1});
    auto led = Unlit(prefix + "Shift Light", rl::Color::White());
    Box(world, "Face", *dash, {0, 0, 0.006f}, {0.27f, 0.12f, 0.01f}, face);

    // Engine-speed dial: a tick every 2000 rpm, the last in red.
    for (int i = 0; i <= 6; ++i) {
        // Runs from 120 degrees (lower left) through 0 (straight up, 6000 rpm) to -120 (lower
        // right). The same angle rolls the tick, so that its long side points at the dial's
        // centre.
        const float a = kSweep / 2 - kSweep * float(i) / 6;
        const float rad = a * 3.14159265f / 180;
        const Vector3 at{kDialCentre.x - std::sin(rad) * kDialRadius, kDialCentre.y + std::cos(rad) * kDialRadius, -0.001f};
        Box(world, "Tick" + std::to_string(i), *dash, at, {0.003f, 0.011f, 0.002f}, i == 6 ? red : tick, a);
    }
    // Carries the fixed turn of 120 degrees to the 0 rpm tick, so the needle below it can start
    // from no rotation of its own.
    SceneObject* base = Node(world, "NeedleBase", *dash, {kDialCentre.x, kDialCentre.y, -0.003f}, {0, 0, kSweep / 2});
    SceneObject* needle = Node(world, "Needle", *base, {});
    // Centred at 0.45 of the radius and 0.9 long, so one end sits on the pivot and the bar turns
    // about that end.
    Box(world, "NeedleBar", *needle, {0, kDialRadius * 0.45f, 0}, {0.0025f, kDialRadius * 0.9f, 0.002f}, red);
    auto* meter = dash->AddComponent<Pelotan::Rpmmeter>();
    meter->needle.Reset(needle);
    meter->ratio = kSweep / 120;  // degrees per 100 rpm: full sweep at 12000
    SceneObject* light = Box(world, "ShiftLight", *dash, {0.112f, 0.038f, -0.002f}, {0.014f, 0.014f, 0.004f}, led);

    auto* display = dash->AddComponent<Pelotan::RacingDisplayControl>();
    const rl::Color white = rl::Color::White();
    // Anchored on the right while the unit is anchored on the left 7 mm further on, so extra
    // digits grow away from the unit.
    display->speedDisp.Reset(Text(world, "Speed", *dash, {0.055f, 0.012f, -0.004f}, 0.036f, rl::TextAnchor::MiddleRight, white));
    Text(world, "Unit", *dash, {0.062f, 0.004f, -0.004f}, 0.012f, rl::TextAnchor::MiddleLeft, {0.7f, 0.72f, 0.76f, 1})->text = "km/h";
    display->gearDisp.Reset(Text(world, "Gear", *dash, {0.108f, -0.02f, -0.004f}, 0.042f, rl::TextAnchor::MiddleCenter, {1.0f, 0.78f, 0.2f, 1}));
    display->rpmDisp.Reset(Text(world, "Rpm", *dash, {0.055f, -0.036f, -0.004f}, 0.014f, rl::TextAnchor::MiddleRight, {0.7f, 0.72f, 0.76f, 1}));
    // Engine speed as a bar along the bottom: the shader shows the fill's left part up to "_Progress".
    Box(world, "RpmTrack", *dash, {0, -0.052f, -0.0005f}, {0.25f, 0.007f, 0.001f}, Unlit(prefix + "Rpm Track", {0.16f, 0.17f, 0.2f, 1}));
    auto barMat = Unlit(prefix + "Rpm Bar", white);
    SceneObject* bar = Node(world, "RpmBar", *dash, {0, -0.052f, -0.002f});
    // The quad is flat, so its depth scale stays at 1. It lies in front of the track box, whose
    // near side is at -0.001.
    bar->transform.SetLocalScale({0.25f, 0.007f, 1});
    auto* barRenderer = bar->AddComponent<rl::MeshRenderer>();
    barRenderer->mesh = rl::PrimitiveMeshes::ByName("Quad");
    barRenderer->SetSharedMaterial(barMat);
    barRenderer->castShadows = false;
    display->rpmBar.Reset(bar);
    display->rpmBarMat = barMat;
    // The display receives the same material objects that the shift light and the face were given
    // above.
    display->ledred1 = led;
    display->backgroundMat = face;
    // Repeats the colour the face material starts with; change both together.
    display->backgroundColor = {0.05f, 0.05f, 0.06f, 1};
    (void)light;
}

}  // namespace bikebuilder
