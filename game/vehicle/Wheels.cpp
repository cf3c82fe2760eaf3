/*
 * Works out which surface a wheel stands on and turns it into grip, drag, particles, marks and
 * sound. The physics step picks the surface for grip, rolling resistance and the throwing of
 * particles; the frame update picks it again for the skid sound, marks and particle system, then
 * Emit acts on the result. In both, terrain layers are tried after physics materials and later
 * entries after earlier ones, so the last match wins. Without a surfaceManager neither does
 * anything.
 */
#include "game/vehicle/Wheels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/Skidmark.h"

namespace Pelotan {

using rl::Vector3;

namespace {
const std::string kInstanceSuffix = " (Instance)";
constexpr const char* kCloneSuffix = "(Clone)";

// Strips the suffix however often it was added, so "Gravel (Instance) (Instance)" gives "Gravel"
// and matches the material in the surface list.
std::string WithoutInstance(std::string name) {
    for (size_t at = name.find(kInstanceSuffix); at != std::string::npos; at = name.find(kInstanceSuffix))
        name.erase(at, kInstanceSuffix.size());
    return name;
}
}  // namespace

void Wheels::Describe(rl::FieldTable<Wheels>& f) {
    f.Add("surfaceManager", &Wheels::surfaceManager)
        .Add("wheelCollider", &Wheels::wheelCollider)
        .Add("skidmarks", &Wheels::skidmarks)
        .Add("skidAudioSource", &Wheels::skidAudioSource)
        .Add("shouldEmit", &Wheels::shouldEmit);
}

// Looks up the body the wheel hangs under and caches it with the chain of objects between them. A
// miss is not cached, so a wheel without a body searches again on each call.
rl::Rigidbody* Wheels::Body() const {
    rl::WheelCollider* w = wheelCollider.Get();
    if (!w) return nullptr;
    // The one found is still the answer while it is enabled and the wheel hangs under it through the
    // same objects with the same components (a nearer body would have to be added to one of them).
    if (rl::Rigidbody* rb = body_.Get(); rb && bodyFor_ == w && rb->Enabled() && ChainHolds(*w, *rb)) return rb;
    rl::Rigidbody* rb = w->AttachedRigidbody();
    body_.Reset(rb);
    bodyFor_ = w;
    bodyChain_.clear();
    if (!rb) return nullptr;
    for (const rl::Transform* t = &w->GetTransform(); t && &t->Object() != &rb->Object(); t = t->Parent()) {
        if (t->Object().GetComponent<rl::Rigidbody>()) {  // a disabled body below may come on: never kept
            body_.Reset();
            break;
        }
        bodyChain_.emplace_back(&t->Object(), t->Object().Components().size());
    }
    return rb;
}

// Climbs from the wheel along the recorded chain. A new parent or a changed component count fails
// at that link, and the climb must end exactly on the body's object.
bool Wheels::ChainHolds(const rl::WheelCollider& w, const rl::Rigidbody& rb) const {
    const rl::Transform* t = &w.GetTransform();
    for (const auto& [object, count] : bodyChain_) {
        if (!t || &t->Object() != object || object->Components().size() != count) return false;
        t = t->Parent();
    }
    return t && &t->Object() == &rb.Object();
}

void Wheels::OnFirstFrame() {
    surfaceManager = GetWorld().FindObjectOfType<SurfaceManager>();
    if (!surfaceManager) return;  // a scene without surfaces: the wheel leaves no effects
    SetupWheelComponents();
    GetTerrainInfo();
}

void Wheels::SetupWheelComponents() {
    if (!wheelCollider) wheelCollider = GetComponent<rl::WheelCollider>();
    if (!wheelCollider) rl::Log::Warning("Wheels on \"" + Name() + "\": no WheelCollider on the object; no surface is read");
    skidmarks = GetWorld().FindObjectOfType<Skidmark>();
    if (!skidAudioSource) skidAudioSource = GetComponent<rl::AudioSource>();
    if (rl::AudioSource* a = skidAudioSource.Get()) {
        a->spatialBlend = 1;
        a->loop = true;
    }
    SurfaceManager* sm = surfaceManager.Get();
    // Gives the wheel one copy per particle template name, however many surfaces share it: the
    // name the copy will get is looked up among those already made. ApplyEffects later finds the
    // copy by the same name.
    auto instantiate = [&](const SurfaceEffects& s) {
        rl::SceneObject* proto = s.skidParticle.Get();
        if (!proto) return;
        const std::string name = proto->Name() + kCloneSuffix;
        if (std::find(wheelParticleChildren.begin(), wheelParticleChildren.end(), name) != wheelParticleChildren.end()) return;
        rl::SceneObject* copy = GetWorld().Instantiate(*proto, GetTransform().Position(), GetTransform().Rotation() * proto->transform.LocalRotation(), &GetTransform());
        copy->SetActive(true);  // the templates wait inactive in the scene
        for (rl::ParticleSystem* p : copy->GetComponentsInChildren<rl::ParticleSystem>()) p->Stop();
        wheelParticleChildren.push_back(copy->Name());
    };
    for (const TerrainSurface& s : sm->terrainSurfaceTypes) instantiate(s);
    for (const PhysicMaterialSurface& s : sm->physicMaterialSurface) instantiate(s);
}

void Wheels::GetTerrainInfo() { terrain = GetWorld().FindObjectOfType<rl::TerrainCollider>(); }

void Wheels::SetupWheelCollider(float mass, float spring, float damper) {
    if (!wheelCollider) wheelCollider = GetComponent<rl::WheelCollider>();
    rl::WheelCollider* w = wheelCollider.Get();
    if (!w) return;
    w->suspensionSpring.spring = spring;
    w->suspensionSpring.damper = damper;
    w->mass = mass;
    w->wheelDampingRate = 1;
}

// ---- physics step: how the ground holds the tyre ------------------------------------------------

const std::vector<size_t>& Wheels::MaterialMatches(rl::Collider* c) {
    // Both the physics step and the frame update ask this, so the list is kept until the collider
    // or the number of entries changes. A null collider, or one without a material, gives an empty
    // list.
    const SurfaceManager* sm = surfaceManager.Get();
    const size_t n = sm ? sm->physicMaterialSurface.size() : 0;
    if (c == matchedCollider_ && n == matchedListSize_) return matches_;
    matchedCollider_ = c;
    matchedListSize_ = n;
    matches_.clear();
    if (!c || !c->sharedMaterial || !sm) return matches_;
    const std::string name = WithoutInstance(c->sharedMaterial->name);
    for (size_t i = 0; i < n; ++i) {
        const auto& m = sm->physicMaterialSurface[i].physicMaterial;
        if (m && m->name == name) matches_.push_back(i);
    }
    return matches_;
}

// Sets grip and drag for the surface under the wheel. In the air it returns before changing them,
// so the last values stay until the next contact.
void Wheels::OnPhysicsStep() {
    SurfaceManager* sm = surfaceManager.Get();
    rl::WheelCollider* w = wheelCollider.Get();
    if (!sm || !w) return;
    rl::WheelHit hit;
    if (!w->GetGroundHit(hit)) {
        // Keeps the next throw from being spread back to where the wheel left the ground.
        thrownLastStep_ = false;
        return;
    }
    rl::Collider* c = hit.collider.Get();
    const SurfaceEffects* surface = nullptr;
    for (size_t i : MaterialMatches(c)) surface = &sm->physicMaterialSurface[i];
    // Runs after the materials so that a matching layer replaces their choice; with no match the
    // material's surface stays.
    if (rl::TerrainCollider* t = terrain.Get(); t && c == t) {
        const int layer = GetTerrainTexture(hit.point);
        for (const TerrainSurface& s : sm->terrainSurfaceTypes)
            if (s.texture == layer) surface = &s;
    }
    grip = surface ? surface->grip : 1.0f;
    rollingResistance = surface ? surface->rollingResistance : 0.0f;
    w->frictionScale = grip;
    wheelHit = hit;
    ApplyGroundHold();
    ThrowParticles(surface, GetTime().DeltaTime());
}

void Wheels::ThrowParticles(const SurfaceEffects* surface, float dt) {
    rl::ParticleSystem* p = particleToEmit.Get();
    rl::Rigidbody* body = Body();
    const bool offRoad = surface && surface->surfaceType == SurfaceType::OffRoad && body && body->Velocity().Magnitude() > kOffRoadEffectSpeed;
    if (!p || !(shouldEmit || offRoad)) {
        particleDebt_ = 0;
        thrownLastStep_ = false;
        return;
    }
    const Vector3 ground = body ? body->GetPointVelocity(wheelHit.point) : Vector3{};
    const Vector3 at = wheelHit.point + wheelHit.normal * kParticleLift;
    // The fraction carries over to the next step: a debt of 2.7 throws 2 and keeps 0.7, so rates
    // below one particle a step still add up.
    particleDebt_ += dt * (kParticlesPerSecond + kParticlesPerMetre * ground.Magnitude());
    const int n = int(particleDebt_);
    particleDebt_ -= float(n);
    // Spread along the way the wheel went this step, not heaped where it stands.
    if (n > 0) p->EmitAlong(thrownLastStep_ ? lastThrowPoint_ : at, at, ground * kParticleCarry, n);
    lastThrowPoint_ = at;
    thrownLastStep_ = true;
}

// Soft ground drags the wheel back against its rolling direction, in proportion to its load.
void Wheels::ApplyGroundHold() {
    rl::Rigidbody* body = Body();
    if (!body || rollingResistance <= 0 || body->isKinematic) return;
    const float rolling = Vector3::Dot(body->GetPointVelocity(wheelHit.point), wheelHit.forwardDir);
    // Fades in over the first metre a second, so a bike standing on gravel is not pushed about.
    const float share = std::min(1.0f, std::fabs(rolling));
    const float sign = rolling >= 0 ? 1.0f : -1.0f;
    // At 0.5 m/s forwards with resistance 0.1 and a load of 2000, the force is 0.5 x 0.1 x 2000 =
    // 100 backwards; from 1 m/s up it is 200. Rolling in reverse flips the sign.
    body->AddForce(wheelHit.forwardDir * (-sign * share * rollingResistance * wheelHit.force));
}

// ---- every frame: effects -----------------------------------------------------------------------

void Wheels::OnUpdate() {
    if (!surfaceManager) return;
    if (rl::AudioSource* a = skidAudioSource.Get(); a && !a->IsPlaying() && !a->clip.path.empty()) a->Play();
    rl::WheelCollider* w = wheelCollider.Get();
    grounded_ = w && w->GetGroundHit(wheelHit);
    // Detection comes first because it can raise shouldEmit and decides whether Emit may leave
    // marks.
    PhysicMaterialSurfaceDetection();
    TerrainSurfaceDetection();
    Emit();
}

void Wheels::ApplyEffects(const SurfaceEffects& s) {
    surfaceName = s.surfaceName;
    skidSound = s.skidSound;
    rl::AudioSource* a = skidAudioSource.Get();
    // Assigned only when the path differs, so a loop in progress is not replaced every frame. A
    // surface with no skid sound leaves the former clip in place.
    if (!s.skidSound.path.empty() && a && a->clip.path != s.skidSound.path) a->clip = s.skidSound;
    particleToEmit.Reset();
    if (rl::SceneObject* proto = s.skidParticle.Get()) {
        // Asked every frame: the copy's name is matched in place rather than built.
        const std::string& base = proto->Name();
        const std::string_view suffix = kCloneSuffix;
        auto isCopy = [&](const std::string& n) {
            return n.size() == base.size() + suffix.size() && n.compare(0, base.size(), base) == 0 &&
                   n.compare(base.size(), suffix.size(), suffix) == 0;
        };
        for (rl::Transform* child : GetTransform().Children())
            if (isCopy(child->Object().Name())) {
                particleToEmit = child->Object().GetComponentInChildren<rl::ParticleSystem>();
                break;
            }
    }
    rl::Rigidbody* body = Body();
    if (s.surfaceType == SurfaceType::OffRoad && body && body->Velocity().Magnitude() > kOffRoadEffectSpeed) {
        shouldEmit = true;
        skidVolume = 0.5f;
        if (a) a->volume = skidVolume;
    }
    useSkidmarks = s.allowSkidmark;
    wheelOnPenaltySurface = s.isPenaltySurface;
}

// No contact or no material applies nothing here, so the effects of the last surface stay in
// force.
void Wheels::PhysicMaterialSurfaceDetection() {
    rl::Collider* c = grounded_ ? wheelHit.collider.Get() : nullptr;
    if (!c || !c->sharedMaterial) return;
    currentPhysicMaterial = c->sharedMaterial;
    SurfaceManager* sm = surfaceManager.Get();
    for (size_t i : MaterialMatches(c)) ApplyEffects(sm->physicMaterialSurface[i]);
}

void Wheels::TerrainSurfaceDetection() {
    rl::TerrainCollider* t = terrain.Get();
    if (!t) return;
    // On another collider the layer becomes -1, which picks the entries with no layer. In the air
    // it keeps its last value.
    if (rl::Collider* c = grounded_ ? wheelHit.collider.Get() : nullptr)
        currentTexture = c == t ? GetTerrainTexture(GetTransform().Position()) : -1;
    for (const TerrainSurface& s : surfaceManager->terrainSurfaceTypes)
        if (s.texture == currentTexture) ApplyEffects(s);
}

void Wheels::Emit() {
    const float dt = GetTime().DeltaTime();
    rl::AudioSource* a = skidAudioSource.Get();
    if (!shouldEmit || !grounded_) {
        // Ends the streak, so the next mark does not join across the gap. The sound fades by 1 a
        // second: from 0.5 it is silent after half a second.
        lastSkid = -1;
        skidVolume = std::max(0.0f, skidVolume - dt);
        if (a) a->volume = skidVolume;
        return;
    }
    // The particles themselves are thrown in the physics step (ThrowParticles).
    if (Skidmark* marks = skidmarks.Get()) {
        if (useSkidmarks) {
            rl::Rigidbody* body = Body();
            // Places the mark where the contact will be one physics step on: 20 m/s with a step of
            // 0.02 s puts it 0.4 m ahead.
            Vector3 ahead = body ? body->Velocity() * GetTime().fixedDelta : Vector3{};
            lastSkid = marks->AddSkidMark(wheelHit.point + ahead, wheelHit.normal, kMarkIntensity, lastSkid);
        } else {
            lastSkid = -1;
        }
    }
    // Starts from 0.5, so a tyre that emits is heard even without slip: slips of 0.3 and 0.1 give
    // 0.9.
    skidVolume = std::fabs(wheelHit.sidewaysSlip) + std::fabs(wheelHit.forwardSlip) + 0.5f;
    if (a) a->volume = std::min(1.0f, skidVolume);
}

std::vector<float> Wheels::GetTextureMix(const Vector3& worldPos) const {
    const rl::TerrainCollider* t = terrain.Get();
    return t ? t->GetLayerWeights(worldPos) : std::vector<float>{};
}

// Picks the layer with the largest weight: {0.2, 0.5, 0.3} gives 1. A tie keeps the lower index,
// and an empty mix gives 0, so callers check for terrain first.
int Wheels::GetTerrainTexture(const Vector3& worldPos) const {
    std::vector<float> mix = GetTextureMix(worldPos);
    int best = 0;
    for (size_t i = 1; i < mix.size(); ++i)
        if (mix[i] > mix[size_t(best)]) best = int(i);
    return best;
}

}  // namespace Pelotan
