/*
 * Builds the scene objects for a track's lighting and lit dressing from the spots planned in
 * TrackGeometry. DressEnvironment is the way in: it looks up the Environment and Sun objects, adds
 * a moon, gives existing renderers a night material, then has the lamp lights, the road block and
 * the lighthouse built. The moon, the lamp lights and the beam are created inactive and handed to
 * one DayNight component, so that component comes last. The road block works apart from it,
 * through OpenClosedRoad, LedDanger and two tagged trigger zones.
 */
#include "tools/trackbuilder/EnvironmentScene.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "game/setpieces/environment/DayNight.h"
#include "game/setpieces/environment/LedDanger.h"
#include "game/setpieces/environment/LightHouse.h"
#include "game/setpieces/environment/MaterialDayNgiht.h"
#include "game/setpieces/environment/OpenClosedRoad.h"
#include "tools/trackbuilder/TrackDescription.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

using rl::Color;
using rl::Quaternion;
using rl::SceneObject;
using rl::Vector3;

namespace {

// Each call makes a new material, so renderers share one only when the caller passes the same
// pointer on. gloss counts for Lit materials and is ignored for the other kinds.
std::shared_ptr<rl::Material> Mat(const std::string& name, const Color& c, rl::ShaderKind kind = rl::ShaderKind::Lit, float gloss = 0.3f) {
    auto m = std::make_shared<rl::Material>(name, kind);
    m->SetColor(c);
    if (kind == rl::ShaderKind::Lit) m->SetFloat("_Glossiness", gloss);
    return m;
}

// pos and yaw are local to the parent, or world values when there is none. Callers that hold a
// world position under a parent pass {} here and set the world position afterwards.
SceneObject* Node(rl::World& w, const std::string& name, SceneObject* parent, const Vector3& pos, float yaw = 0) {
    SceneObject* o = w.CreateObject(name, parent ? &parent->transform : nullptr);
    if (parent) {
        o->transform.SetLocalPosition(pos);
        o->transform.SetLocalRotation(Quaternion::Euler(0, yaw, 0));
    } else {
        o->transform.SetPosition(pos);
        o->transform.SetRotation(Quaternion::Euler(0, yaw, 0));
    }
    return o;
}

// A primitive part; small lit parts cast no shadow (they would only cost the shadow pass).
SceneObject* Part(rl::World& w, const std::string& name, SceneObject* parent, const char* mesh, const Vector3& pos,
                  const Vector3& scale, const std::shared_ptr<rl::Material>& mat, bool shadows = false) {
    SceneObject* o = Node(w, name, parent, pos);
    o->transform.SetLocalScale(scale);
    auto* r = o->AddComponent<rl::MeshRenderer>();
    r->mesh = rl::PrimitiveMeshes::ByName(mesh);
    r->SetSharedMaterial(mat);
    r->castShadows = shadows;
    return o;
}

SceneObject* Zone(rl::World& w, SceneObject* parent, const char* tag, const EnvironmentPlan::Spot& s) {
    SceneObject* o = Node(w, tag, parent, {});
    o->transform.SetPosition(s.position);
    o->transform.SetRotation(Quaternion::Euler(0, s.yaw, 0));
    o->SetTag(tag);
    auto* box = o->AddComponent<rl::BoxCollider>();
    box->size = s.size;
    box->isTrigger = true;
    // If the layer is not defined the index is negative, and the zone falls back to layer 0.
    const int layer = rl::LayerNames::Instance().NameToLayer("Ignore Raycast");
    o->SetLayer(layer < 0 ? 0 : layer);
    return o;
}

// The night material of a renderer already in the scene, swapped in by MaterialDayNgiht.
void NightMaterial(rl::World& w, const std::string& objectName, std::shared_ptr<rl::Material> night) {
    SceneObject* o = w.FindByName(objectName);
    rl::MeshRenderer* r = o ? o->GetComponent<rl::MeshRenderer>() : nullptr;
    if (!r) return;
    auto* swap = o->AddComponent<Pelotan::MaterialDayNgiht>();
    // The day material is read from the renderer as it stands, so this has to run after the mesh
    // has been given its material.
    swap->matDay = r->SharedMaterial();
    swap->matNight = std::move(night);
}

std::shared_ptr<rl::Material> LitWindows(const TrackDescription& d) {
    auto m = Mat(d.sceneName + " buildings at night", Color::White(), rl::ShaderKind::Unlit);
    const char* file = "Textures/facade_night.png";
    auto path = rl::Resources::ResolveAsset(file);
    // An unresolved path and a failed load both end as a null texture and take the same fallback:
    // a dark, untextured night material, so the swap still happens.
    auto tex = path ? rl::Texture::Load(path->string()) : nullptr;
    if (!tex) {
        rl::Log::Warning(std::string("Track builder: no ") + file + " (run texturegen); the buildings stay dark at night");
        m->SetColor({0.08f, 0.08f, 0.1f, 1});
        return m;
    }
    tex->assetPath = file;
    m->SetTexture("_MainTex", tex);
    // The facade's tiling (metres) as the day material has it.
    m->SetVector("_MainTex_ST", {0.125f, 0.14f, 0, 0});
    return m;
}

SceneObject* StreetLampLights(rl::World& w, const TrackGeometry& g) {
    SceneObject* root = w.CreateObject("StreetLampLights");
    for (const auto& s : g.environment.lampLights) {
        SceneObject* o = w.CreateObject("LampLight", &root->transform);
        o->transform.SetPosition(s.position);
        o->transform.SetRotation(Quaternion::Euler(90, s.yaw, 0));  // straight down
        auto* l = o->AddComponent<rl::Light>();
        l->type = rl::LightType::Spot;
        l->color = {1.0f, 0.80f, 0.52f, 1};
        l->intensity = 3.5f;
        l->range = 22;
        l->spotAngle = 120;
    }
    // Switching the root off darkens the lamps together, and DayNight needs just this one object.
    // With no lamps planned the root is still returned, empty.
    root->SetActive(false);
    return root;
}

// Barriers across the road either side of the gap, amber lamps on their ends, a flashing light bar
// with the rev warning lamp on the first one. Hidden until the player leaves the "CLOSEDROAD" zone.
void RoadBlock(rl::World& w, const TrackGeometry& g) {
    const EnvironmentPlan& e = g.environment;
    if (e.roadBlocks.size() != 4) return;
    SceneObject* root = w.CreateObject("RoadBlock");
    // The script sits on the root, which stays active while the blocks beneath it are hidden.
    auto* sw = root->AddComponent<Pelotan::OpenClosedRoad>();
    auto stripe = Mat("Road Block Barrier", {0.80f, 0.16f, 0.12f, 1});
    auto white = Mat("Road Block Stripe", {0.92f, 0.92f, 0.90f, 1});
    auto amber = Mat("Road Block Lamp", {1.0f, 0.62f, 0.10f, 1}, rl::ShaderKind::Unlit);
    // Pointers to the script's four fields let the loop fill them by index, so the plan's block i
    // lands in blockObject i + 1.
    rl::Ref<SceneObject>* slots[4] = {&sw->blockObject1, &sw->blockObject2, &sw->blockObject3, &sw->blockObject4};
    for (int i = 0; i < 4; ++i) {
        const auto& b = e.roadBlocks[size_t(i)];
        SceneObject* block = Node(w, "Block" + std::to_string(i + 1), root, {});
        block->transform.SetPosition(b.position);
        block->transform.SetRotation(Quaternion::Euler(0, b.yaw, 0));
        auto* box = block->AddComponent<rl::BoxCollider>();
        box->size = b.size;
        // The block's origin is at its foot, so the collider is raised by half its height. The two
        // parts split that height: at 1 m the barrier fills 0 to 0.8 m and the stripe 0.8 to 1 m.
        box->center = {0, b.size.y * 0.5f, 0};
        Part(w, "Barrier", block, "Cube", {0, b.size.y * 0.4f, 0}, {b.size.x, b.size.y * 0.8f, b.size.z}, stripe, true);
        Part(w, "Stripe", block, "Cube", {0, b.size.y * 0.9f, 0}, {b.size.x, b.size.y * 0.2f, b.size.z * 0.9f}, white);
        for (float x : {-0.5f, 0.5f})
            Part(w, "Lamp", block, "Cube", {x * (b.size.x - 0.3f), b.size.y + 0.1f, 0}, {0.22f, 0.2f, 0.22f}, amber);
        block->SetActive(false);
        *slots[i] = block;
    }
    // The light bar over the first barrier, its lenses red and blue, the warning lamp between them.
    SceneObject* bar = Node(w, "LightBar", slots[0]->Get(), {0, e.roadBlocks[0].size.y + 0.45f, 0});
    // The bar is a child of the first block, so its lenses and both flashing lights are shown and
    // hidden with that block.
    Part(w, "Housing", bar, "Cube", {}, {1.5f, 0.14f, 0.34f}, Mat("Light Bar Housing", {0.08f, 0.08f, 0.09f, 1}));
    Part(w, "RedLens", bar, "Cube", {-0.48f, 0.1f, 0}, {0.5f, 0.14f, 0.3f}, Mat("Light Bar Red", {1.0f, 0.1f, 0.08f, 1}, rl::ShaderKind::Unlit));
    Part(w, "BlueLens", bar, "Cube", {0.48f, 0.1f, 0}, {0.5f, 0.14f, 0.3f}, Mat("Light Bar Blue", {0.1f, 0.3f, 1.0f, 1}, rl::ShaderKind::Unlit));
    // One material object goes to both the lamp's renderer and LedDanger, so a change made through
    // ledred1 shows on the lamp. A second Mat call would break that link.
    auto warning = Mat("Rev Warning Lamp", Color::White(), rl::ShaderKind::Unlit);
    Part(w, "WarningLamp", bar, "Sphere", {0, 0.14f, 0}, {0.2f, 0.2f, 0.2f}, warning);
    auto* leds = root->AddComponent<Pelotan::LedDanger>();
    leds->ledred1 = warning;
    auto flash = [&](const char* name, float x, const Color& c) {
        SceneObject* o = Node(w, name, bar, {x, 0.4f, 0});
        auto* l = o->AddComponent<rl::Light>();
        l->type = rl::LightType::Point;
        l->color = c;
        l->range = 16;
        l->intensity = 0;
        return l;
    };
    leds->RedLight = flash("RedLight", -0.48f, {1.0f, 0.12f, 0.08f, 1});
    leds->BlueLight = flash("BlueLight", 0.48f, {0.15f, 0.35f, 1.0f, 1});
    // The zones get a root of their own, apart from the blocks, and stay active while the blocks
    // are hidden: leaving one of them is what brings the blocks up.
    SceneObject* zones = w.CreateObject("RoadBlockZones");
    Zone(w, zones, "CLOSEDROAD", e.closeZone);
    Zone(w, zones, "OPENROAD", e.openZone);
}

// The lamp room and the turning head on the tower; the beam shows at night. Returns the beam.
SceneObject* Lighthouse(rl::World& w, const TrackGeometry& g) {
    if (g.environment.lighthouse.empty()) return nullptr;
    const auto& foot = g.environment.lighthouse.front();
    SceneObject* root = Node(w, "Lighthouse", nullptr, foot.position, foot.yaw);
    SceneObject* room = Part(w, "LampRoom", root, "Cylinder", {0, 21.6f, 0}, {2.8f, 0.8f, 2.8f},
                             Mat("Lighthouse Glass", {0.78f, 0.84f, 0.80f, 1}, rl::ShaderKind::Lit, 0.9f));
    auto* swap = room->AddComponent<Pelotan::MaterialDayNgiht>();
    swap->matDay = room->GetComponent<rl::MeshRenderer>()->SharedMaterial();
    swap->matNight = Mat("Lighthouse Lamp Lit", {1.0f, 0.93f, 0.62f, 1}, rl::ShaderKind::Unlit);
    // The head hangs on the root instead of the lamp room, whose 2.8 by 0.8 by 2.8 scale would
    // distort what hangs beneath it.
    SceneObject* head = Node(w, "LighthouseHead", root, {0, 21.6f, 0});
    head->AddComponent<Pelotan::LightHouse>()->speed = 30;
    Part(w, "Lens", head, "Cube", {}, {0.5f, 0.9f, 2.2f}, Mat("Lighthouse Lens", {0.95f, 0.85f, 0.5f, 1}, rl::ShaderKind::Unlit));
    // The beam turns with the head but is a node apart from the lens, so it can be switched off by
    // day while the lens stays.
    SceneObject* beam = Node(w, "Beam", head, {});
    auto glow = Mat("Lighthouse Beam", {1.0f, 0.95f, 0.72f, 0.16f}, rl::ShaderKind::UnlitTransparent);
    // Two opposite rays, each 90 m long and centred 46 m out, so they run from 1 m to 91 m from
    // the axis.
    for (float z : {-1.0f, 1.0f}) Part(w, "Ray", beam, "Cube", {0, 0, z * 46}, {1.6f, 1.6f, 90}, glow);
    beam->SetActive(false);
    return beam;
}

}  // namespace

void DressEnvironment(rl::World& w, const TrackDescription& d, const TrackGeometry& g) {
    SceneObject* env = w.FindByName("Environment");
    SceneObject* sun = w.FindByName("Sun");
    // Both objects have to exist already. If either is missing the scene is left as it was,
    // without moon, lamps, road block or lighthouse.
    if (!env || !sun) return;
    SceneObject* moon = w.CreateObject("Moon", &env->transform);
    moon->transform.SetRotation(Quaternion::Euler(36, 215, 0));
    auto* light = moon->AddComponent<rl::Light>();
    light->type = rl::LightType::Directional;
    light->color = {0.62f, 0.70f, 0.95f, 1};
    light->intensity = 0.12f;
    light->shadows = rl::LightShadows::Soft;
    light->shadowStrength = 0.55f;
    moon->SetActive(false);

    NightMaterial(w, "buildings", LitWindows(d));
    NightMaterial(w, "scenery_walls", LitWindows(d));  // the landmarks' facades: terminal, houses
    NightMaterial(w, "lamp_heads", Mat("Street Lamp Lit", {1.0f, 0.88f, 0.62f, 1}, rl::ShaderKind::Unlit));
    SceneObject* lamps = StreetLampLights(w, g);
    RoadBlock(w, g);
    SceneObject* beam = Lighthouse(w, g);

    auto* dn = env->AddComponent<Pelotan::DayNight>();
    dn->directionLight = sun;
    dn->moonLight = moon;
    dn->nightOnly.push_back(lamps);
    // The beam is null when the plan has no lighthouse, and is then left out of the list.
    if (beam) dn->nightOnly.push_back(beam);
    // White by day at about the brightness of the old sky light; the night's grey kept dim so the
    // headlight and the lamps carry the road.
    dn->dayAmbientIntensity = 0.47f;
    dn->nightAmbientIntensity = 0.2f;
    dn->nightFogColor = {0.035f, 0.045f, 0.08f, 1};
}

}  // namespace trackbuilder
