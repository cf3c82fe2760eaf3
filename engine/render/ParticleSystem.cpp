/*
 * Simulates particles on the CPU and turns them into one mesh of camera-facing quads when a camera
 * collects draws. OnUpdate drives Simulate, which ages and moves live particles, drops expired
 * ones and then, while playing, emits new ones. Emit and EmitAlong work whether or not the system
 * is playing, and all spawning goes through SpawnOne, which enforces the particle cap.
 * CollectDraws reads the particles without changing them, but rewrites the mesh on each call.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace rl {

namespace {
uint64_t seedCounter = 0x9E3779B97F4A7C15ull;
}

void ParticleSystem::Describe(FieldTable<ParticleSystem>& f) {
    f.Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("looping", &ParticleSystem::looping)
        .Add("duration", &ParticleSystem::duration)
        .Add("emissionRate", &ParticleSystem::emissionRate)
        .Add("startLifetime", &ParticleSystem::startLifetime)
        .Add("startSpeed", &ParticleSystem::startSpeed)
        .Add("startSize", &ParticleSystem::startSize)
        .Add("endSize", &ParticleSystem::endSize)
        .Add("startColor", &ParticleSystem::startColor)
        .Add("endColor", &ParticleSystem::endColor)
        .Add("coneAngle", &ParticleSystem::coneAngle)
        .Add("gravityModifier", &ParticleSystem::gravityModifier)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Add("materials", &ParticleSystem::sharedMaterials);
}

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>("Particles")) {
    // Each system gets its own sequence, so effects never disturb the game's random numbers.
    seedCounter += 0x9E3779B97F4A7C15ull;
    // The low bit is forced on because the xorshift in NextRandom would return 0 forever from a
    // zero state.
    rng_ = seedCounter | 1;
    castShadows = false;
    receiveShadows = false;
    sharedMaterials.push_back(std::make_shared<Material>("Default-Particle", ShaderKind::Particles));
}

float ParticleSystem::NextRandom() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in 0..1 and never
    // reaches 1.
    return float(rng_ >> 40) / float(1ull << 24);
}

void ParticleSystem::OnEnable() {
    // Only the first enable can start the system; disabling and enabling it again leaves a stopped
    // one stopped.
    if (playOnAwake && !started_) Play();
    started_ = true;
}

void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::SpawnOne(const Vector3& position, const Vector3& carry) {
    // At the cap the new particle is dropped, not queued; a negative maxParticles counts as 0.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    const Transform& t = GetTransform();
    float a = std::min(89.0f, std::max(0.0f, coneAngle)) * 3.14159265f / 180.0f;
    // Uniform direction inside the cone.
    float cosA = 1 - NextRandom() * (1 - std::cos(a));
    // Equal steps of the cosine cover equal areas of a sphere, so directions do not crowd round
    // the axis as they would with a uniform angle. The max guards the root against rounding below
    // zero.
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    float phi = NextRandom() * 6.2831853f;
    Vector3 local{sinA * std::cos(phi), sinA * std::sin(phi), cosA};
    Vector3 dir = t.TransformDirection(local);
    // The minimum lifetime keeps age / lifetime in CollectDraws from dividing by zero.
    particles_.push_back({position, dir * startSpeed + carry, 0, std::max(0.01f, startLifetime)});
}

void ParticleSystem::Emit(int count) {
    const Vector3 at = GetTransform().Position();
    for (int i = 0; i < count; ++i) SpawnOne(at, {});
}

void ParticleSystem::EmitAlong(const Vector3& from, const Vector3& to, const Vector3& carry, int count) {
    // With count 4 the fractions are 0.25, 0.5, 0.75 and 1: the last particle lands on the end and
    // none on the start, so joined steps do not double up where they meet.
    for (int i = 0; i < count; ++i) SpawnOne(Vector3::Lerp(from, to, float(i + 1) / float(count)), carry);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vector3 g{0, -9.81f * gravityModifier, 0};
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission, so new particles keep age 0 and their spawn position until the next
    // step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    float emitTime = dt;
    if (!looping) {
        // Only the part of the step inside the duration emits: with duration 5, cycleTime_ 4.75
        // and dt 0.5, that is 0.25 seconds, and playing ends.
        emitTime = std::max(0.0f, std::min(dt, duration - cycleTime_));
        if (cycleTime_ + dt >= duration) playing_ = false;
    }
    cycleTime_ += dt;
    // Whole particles are emitted and the fraction is carried over: rate 10 for 0.25 seconds owes
    // 2.5, so 2 are emitted and 0.5 waits. Without it, low rates at short steps would emit
    // nothing.
    emitDebt_ += std::max(0.0f, emissionRate) * emitTime;
    int n = int(emitDebt_);
    emitDebt_ -= float(n);
    Emit(n);
}

void ParticleSystem::OnUpdate() { Simulate(GetTime().DeltaTime()); }

Color ParticleSystem::ColorAt(float f) const { return Color::Lerp(startColor, endColor, f); }
float ParticleSystem::SizeAt(float f) const { return startSize + (endSize - startSize) * std::clamp(f, 0.0f, 1.0f); }

Bounds ParticleSystem::WorldBounds() const {
    Bounds b{GetTransform().Position(), {}};
    float grow = std::max(startSize, endSize) * 0.5f;
    for (auto& p : particles_) b.Encapsulate(p.position);
    b.extents += Vector3{grow, grow, grow};
    return b;
}

void ParticleSystem::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
    if (particles_.empty() || sharedMaterials.empty() || !sharedMaterials[0]) return;
    Matrix4x4 toWorld = camera.WorldToCameraMatrix().Inverse();
    Vector3 right = toWorld.MultiplyVector({1, 0, 0}).Normalized(), up = toWorld.MultiplyVector({0, 1, 0}).Normalized();
    Vector3 eye = camera.EyePosition();
    // Far particles first, so blending layers them correctly.
    std::vector<const Particle*> order;
    for (auto& p : particles_) order.push_back(&p);
    // Sorts pointers, so the order of particles_ itself stays as it was.
    std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
        return (a->position - eye).SqrMagnitude() > (b->position - eye).SqrMagnitude();
    });
    Mesh& m = *mesh_;
    // The item added below points at this one shared mesh, so it shows this camera's quads only
    // until the next call.
    m.vertices.clear(), m.uv.clear(), m.colors.clear(), m.normals.clear(), m.indices.clear();
    for (const Particle* p : order) {
        float f = p->age / p->lifetime;
        float h = SizeAt(f) * 0.5f;
        Color c = ColorAt(f);
        uint32_t b = uint32_t(m.vertices.size());
        Vector3 r = right * h, u = up * h;
        // Corners are lower left, upper left, lower right, upper right, already in world space, so
        // the item gets no model matrix here.
        m.vertices.insert(m.vertices.end(), {p->position - r - u, p->position - r + u, p->position + r - u, p->position + r + u});
        m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
        for (int k = 0; k < 4; ++k) {
            m.colors.push_back(c);
            m.normals.push_back(-camera.GetTransform().Forward());
        }
        m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    m.Changed();
    DrawItem d;
    d.mesh = &m;
    d.material = sharedMaterials[0].get();
    d.owner = this;
    d.twoSided = true;
    d.distance = (GetTransform().Position() - eye).Magnitude();
    out.push_back(d);
}

}  // namespace rl
