#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelHit.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicle/SurfaceManager.h"
#include "game/vehicle/WheelEmitter.h"

namespace Pelotan {

class Skidmark;

// What one wheel stands on and the tyre effects it leaves there. Once per physics step the surface
// under the wheel sets the tyre's grip and rolling drag; once per rendered frame it chooses the
// particle, the skid sound and whether marks are laid, and emits them while shouldEmit is set (the
// vehicle controller sets it from the tyre slip; an off-road surface also does at speed).
class Wheels : public rl::Component, public WheelEmitter {
    RL_COMPONENT(Wheels)
public:
    static constexpr float kOffRoadEffectSpeed = 5;  // m/s above which off-road ground raises effects
    static constexpr float kMarkIntensity = 0.5f;
    // Particles are thrown per physics step by the ground the tyre covers (and a few a second from a
    // wheel spinning on the spot), so the dust is the same at any frame rate.
    static constexpr float kParticlesPerMetre = 3.5f;
    static constexpr float kParticlesPerSecond = 20;
    static constexpr float kParticleLift = 0.1f;  // m above the contact point
    static constexpr float kParticleCarry = 0.15f;  // share of the tyre's ground speed a particle keeps

    rl::Ref<SurfaceManager> surfaceManager;
    int currentTexture = -1;                               // terrain layer under the wheel, -1 for none
    std::shared_ptr<rl::PhysicsMaterial> currentPhysicMaterial;
    rl::Ref<rl::WheelCollider> wheelCollider;
    rl::WheelHit wheelHit;
    rl::Ref<Skidmark> skidmarks;
    int lastSkid = -1;
    rl::Ref<rl::TerrainCollider> terrain;
    rl::Ref<rl::AudioSource> skidAudioSource;
    bool shouldEmit = false;
    bool wheelOnPenaltySurface = false;
    rl::Ref<rl::ParticleSystem> particleToEmit;
    bool useSkidmarks = false;
    std::vector<std::string> wheelParticleChildren;

    // What the last matched surface chose, for the bike's own sound and for the HUD or tests.
    std::string surfaceName;       // empty until a surface matched
    rl::AssetPath skidSound;       // the surface's skid loop (none on soft ground)
    float skidVolume = 0;          // the skid loop's volume, kept even without a source of our own
    float grip = 1;                // applied to the wheel collider every physics step
    float rollingResistance = 0;

    static void Describe(rl::FieldTable<Wheels>& f);

    void SetShouldEmit(bool emit) override { shouldEmit = emit; }
    void SetupWheelCollider(float mass, float spring, float damper) override;

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

    void SetupWheelComponents();
    void GetTerrainInfo();
    void PhysicMaterialSurfaceDetection();
    void TerrainSurfaceDetection();
    void Emit();
    std::vector<float> GetTextureMix(const rl::Vector3& worldPos) const;
    int GetTerrainTexture(const rl::Vector3& worldPos) const;

    bool Grounded() const { return grounded_; }

private:
    void ApplyEffects(const SurfaceEffects& s);
    // The surface entries that match the collider under the wheel, cached while it stays the same.
    const std::vector<size_t>& MaterialMatches(rl::Collider* c);
    void ApplyGroundHold();
    void ThrowParticles(const SurfaceEffects* surface, float dt);
    // The wheel collider's attached body, found again only when it or the objects between may have
    // changed (read every step and frame).
    rl::Rigidbody* Body() const;
    bool ChainHolds(const rl::WheelCollider& w, const rl::Rigidbody& rb) const;
    mutable rl::Ref<rl::Rigidbody> body_;
    mutable const rl::WheelCollider* bodyFor_ = nullptr;
    mutable std::vector<std::pair<const rl::SceneObject*, size_t>> bodyChain_;  // objects below it, component counts
    bool grounded_ = false;
    rl::Collider* matchedCollider_ = nullptr;
    size_t matchedListSize_ = 0;
    std::vector<size_t> matches_;
    float particleDebt_ = 0;         // particles owed, carried over to the next step
    rl::Vector3 lastThrowPoint_;     // where the last step threw from ...
    bool thrownLastStep_ = false;    // ... if it did
};

}  // namespace Pelotan
