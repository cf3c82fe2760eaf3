/*
 * Fills the world with what tyres need from the ground: particle templates, a list of surfaces and
 * a skid-mark renderer. The templates are built first because the surface rows hold pointers to
 * them. Each row is then copied into a surface entry of the SurfaceManager, tied to a physics
 * material by the asset path constants that BuildSurfaces also puts on the track meshes. A new
 * ground type therefore needs a constant, a row here and a mesh that uses the same constant.
 */
#include "tools/trackbuilder/SurfaceObjects.h"

#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicle/Skidmark.h"
#include "game/vehicle/SurfaceManager.h"
#include "tools/trackbuilder/Surfaces.h"

namespace trackbuilder {

using rl::Color;
using rl::SceneObject;

namespace {

// The members are filled by position in AddSurfaceObjects, so reordering them would silently swap
// numbers such as lifetime and speed.
struct ParticleLook {
    const char* name;
    Color start, end;
    float size, endSize, lifetime, speed, cone, gravity;
};

// Puffs rising from the tyre (the emitter points up).
SceneObject* ParticleTemplate(rl::World& world, SceneObject* parent, const ParticleLook& look) {
    SceneObject* o = world.CreateObject(look.name, &parent->transform);
    o->transform.SetLocalRotation(rl::Quaternion::Euler(-90, 0, 0));
    auto* p = o->AddComponent<rl::ParticleSystem>();
    p->playOnAwake = false;
    p->emissionRate = 0;  // thrown by the wheel, by the ground it covers
    p->startColor = look.start;
    p->endColor = look.end;
    p->startSize = look.size;
    p->endSize = look.endSize;
    p->startLifetime = look.lifetime;
    p->startSpeed = look.speed;
    p->coneAngle = look.cone;
    p->gravityModifier = look.gravity;
    p->maxParticles = 400;
    auto mat = std::make_shared<rl::Material>(std::string("Surface ") + look.name, rl::ShaderKind::Particles);
    // White is the neutral tint, leaving the look to the start and end colours above.
    mat->SetColor(Color::White());
    p->SetSharedMaterial(mat);
    return o;
}

// Makes a new material object on each call and stamps it with the path. The path, not the object,
// is what it has in common with the meshes, which store the same constant.
std::shared_ptr<rl::PhysicsMaterial> MaterialAsset(const char* path, const std::string& name) {
    auto m = rl::PhysicsMaterial::Make(name);
    m->assetPath = path;
    return m;
}

}  // namespace

void AddSurfaceObjects(rl::World& world) {
    // Templates wait under an inactive root; each wheel makes its own copies.
    SceneObject* effects = world.CreateObject("TyreEffects");
    // The end colour has alpha 0, so a puff fades out while it grows from 0.5 to 2.2. The slightly
    // negative gravity lets smoke drift upwards, while the other templates have positive values
    // and sink.
    SceneObject* smoke = ParticleTemplate(world, effects, {"TyreSmoke", {0.85f, 0.85f, 0.85f, 0.55f}, {0.9f, 0.9f, 0.9f, 0}, 0.5f, 2.2f, 1.6f, 1.2f, 25, -0.02f});
    SceneObject* spray = ParticleTemplate(world, effects, {"WaterSpray", {0.8f, 0.86f, 0.92f, 0.45f}, {0.85f, 0.9f, 0.95f, 0}, 0.3f, 1.2f, 0.7f, 2.5f, 35, 0.4f});
    SceneObject* dust = ParticleTemplate(world, effects, {"GrassDust", {0.58f, 0.48f, 0.33f, 1.0f}, {0.7f, 0.62f, 0.48f, 0}, 1.0f, 3.6f, 2.4f, 0.9f, 40, 0.02f});
    SceneObject* gravel = ParticleTemplate(world, effects, {"GravelSpray", {0.62f, 0.56f, 0.46f, 0.8f}, {0.7f, 0.64f, 0.55f, 0}, 0.25f, 1.6f, 1.0f, 4.0f, 30, 0.9f});
    SceneObject* sand = ParticleTemplate(world, effects, {"SandDust", {0.76f, 0.65f, 0.45f, 0.9f}, {0.86f, 0.78f, 0.6f, 0}, 0.8f, 3.6f, 2.4f, 1.2f, 40, 0.06f});
    effects->SetActive(false);

    SceneObject* surfaces = world.CreateObject("Surfaces");
    auto* manager = surfaces->AddComponent<Pelotan::SurfaceManager>();
    const rl::AssetPath skid{"Sounds/Skid.wav"};
    // One line of the table below, again filled by position. Three bools stand side by side, so a
    // swapped pair would still compile.
    struct Row {
        const char* name;
        const char* material;
        Pelotan::SurfaceType type;
        SceneObject* particle;
        bool hardSkid, marks, penalty;
        float grip, rollingResistance;
    };
    // Hard ground squeals and takes marks; soft ground throws dust, drags the wheel, holds it less
    // and spoils a drift. The values are mild: the computer riders run wide at full speed and are
    // tuned on grip.
    const Row rows[] = {
        {"Asphalt", surface::kAsphalt, Pelotan::SurfaceType::OnRoad, smoke, true, true, false, 1.0f, 0.0f},
        {"Kerb", surface::kKerb, Pelotan::SurfaceType::OnRoad, smoke, true, true, false, 0.95f, 0.0f},
        {"WetConcrete", surface::kWetConcrete, Pelotan::SurfaceType::OnRoad, spray, true, false, false, 0.85f, 0.0f},
        {"Grass", surface::kGrass, Pelotan::SurfaceType::OffRoad, dust, false, false, true, 0.9f, 0.02f},
        {"Gravel", surface::kGravel, Pelotan::SurfaceType::OffRoad, gravel, false, false, true, 0.75f, 0.06f},
        {"Sand", surface::kSand, Pelotan::SurfaceType::OffRoad, sand, false, false, true, 0.7f, 0.08f},
    };
    for (const Row& r : rows) {
        Pelotan::PhysicMaterialSurface s;
        s.surfaceName = r.name;
        s.surfaceType = r.type;
        // The row's name serves both as the surface name and as the material's name, while the
        // path constant does the matching.
        s.physicMaterial = MaterialAsset(r.material, r.name);
        // This is a plain pointer to a template, and rows may share one: Asphalt and Kerb both use
        // the smoke.
        s.skidParticle = r.particle;
        // Soft ground skips this and keeps the entry's default sound path.
        if (r.hardSkid) s.skidSound = skid;
        // Marks have their own flag because they do not follow the sound: WetConcrete squeals but
        // takes no marks.
        s.allowSkidmark = r.marks;
        s.isPenaltySurface = r.penalty;
        s.grip = r.grip;
        s.rollingResistance = r.rollingResistance;
        // The entry is copied into the list, so it must be complete by this point; later changes
        // to s would not reach the manager.
        manager->physicMaterialSurface.push_back(s);
    }

    SceneObject* marks = world.CreateObject("Skidmarks");
    auto* skidmark = marks->AddComponent<Pelotan::Skidmark>();
    // This material belongs to the skid marks alone; the particle templates each make their own.
    auto mat = std::make_shared<rl::Material>("Skidmarks", rl::ShaderKind::UnlitTransparent);
    mat->SetColor(Color::White());
    skidmark->skidmarksMaterial = mat;
}

}  // namespace trackbuilder
