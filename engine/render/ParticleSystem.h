#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Field.h"
#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"

namespace rl {

// Sprites emitted from the object in a cone around its forward (+Z) axis (dust, smoke, nitro
// flames). Particles live in the world once emitted, fade and grow from the start to the end colour
// and size over their life, and are drawn facing the camera. Simulated in scaled time in the
// per-frame call, so headless runs and windowed runs behave alike.
class ParticleSystem : public Drawable {
    RL_COMPONENT(ParticleSystem)
public:
    static void Describe(FieldTable<ParticleSystem>& f);
    ParticleSystem();

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;        // seconds of emission per cycle
    float emissionRate = 10;   // particles per second
    float startLifetime = 1.5f;
    float startSpeed = 2;
    float startSize = 0.5f;
    float endSize = 1.0f;      // size at the end of life
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float coneAngle = 20;      // half angle, degrees
    float gravityModifier = 0;
    int maxParticles = 500;

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
    };

    void Play();
    // Stops emitting; with clear, removes the live particles too.
    void Stop(bool clear = false);
    // Emits count particles at once (up to maxParticles live).
    void Emit(int count);
    // Emits count particles spread evenly along from..to (where a moving emitter went during one
    // step), each also carrying the given velocity.
    void EmitAlong(const Vector3& from, const Vector3& to, const Vector3& carry, int count);
    // Advances by dt seconds (the per-frame call does this with the frame's scaled time).
    void Simulate(float dt);
    bool IsPlaying() const { return playing_; }
    int ParticleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Colour and size of a particle at a fraction of its life (0..1).
    Color ColorAt(float lifeFraction) const;
    float SizeAt(float lifeFraction) const;

    void OnEnable() override;
    void OnUpdate() override;
    Bounds WorldBounds() const override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    float NextRandom();
    void SpawnOne(const Vector3& position, const Vector3& carry);
    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_;
    bool playing_ = false;
    bool started_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_;
};

}  // namespace rl
