#pragma once
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "game/race/WaypointCircuit.h"
#include "tests/support/FixtureTrack.h"

namespace rl::test {

// Dresses the fixture track for real bikes: the route loop reshaped into a stadium (two straights
// joined by two half circles, node 0 on the first straight heading +X so the grid stays behind it),
// a ground slab on "Ground" under the whole track and barriers either side of the road on "Barrier".
// Call before FixtureTrack::Start.
struct RideTrack {
    float straight = 120;  // length of each straight
    float radius = 35;     // of the half circles
    float halfWidth = 8;   // centre line to barrier

    // Point and heading at distance s along the stadium from node 0.
    void PointAt(float s, Vector3& p, Vector3& dir) const {
        const float half = straight / 2, arc = std::numbers::pi_v<float> * radius;
        const float lap = 2 * straight + 2 * arc;
        s = std::fmod(std::fmod(s, lap) + lap, lap);
        if (s < half) {
            p = {s, 0, 0}, dir = {1, 0, 0};
            return;
        }
        s -= half;
        if (s < arc) {
            const float a = s / radius;
            p = {half + radius * std::sin(a), 0, radius - radius * std::cos(a)};
            dir = {std::cos(a), 0, std::sin(a)};
            return;
        }
        s -= arc;
        if (s < straight) {
            p = {half - s, 0, 2 * radius}, dir = {-1, 0, 0};
            return;
        }
        s -= straight;
        if (s < arc) {
            const float a = s / radius;
            p = {-half - radius * std::sin(a), 0, radius + radius * std::cos(a)};
            dir = {-std::cos(a), 0, -std::sin(a)};
            return;
        }
        s -= arc;
        p = {-half + s, 0, 0}, dir = {1, 0, 0};
    }
    float LapLength() const { return 2 * straight + 2 * std::numbers::pi_v<float> * radius; }

    void Dress(FixtureTrack& t) const {
        const int n = int(t.nodes.size());
        for (int i = 0; i < n; ++i) {
            Vector3 p, d;
            PointAt(LapLength() * float(i) / float(n), p, d);
            t.nodes[size_t(i)]->transform.SetPosition(p);
        }
        // Checkpoints sit on the nodes the fixture chose for them.
        const int c = int(t.checkpoints.size());
        for (int k = 0; k < c; ++k)
            t.checkpoints[size_t(k)]->transform.SetPosition(t.nodes[size_t((k * 2 + 1) * n / (2 * c))]->transform.Position());

        SceneObject* ground = t.world.CreateObject("Ground");
        ground->SetLayer(LayerNames::Instance().NameToLayer("Ground"));
        ground->transform.SetPosition({0, -0.8f, radius});  // top face at -0.3, under wheels of radius 0.3
        ground->AddComponent<BoxCollider>()->size = {4 * straight, 1, 4 * straight};

        const int layer = LayerNames::Instance().NameToLayer("Barrier");
        const int segments = 96;
        for (int side : {-1, 1}) {
            for (int k = 0; k < segments; ++k) {
                Vector3 p0, d0, p1, d1;
                PointAt(LapLength() * float(k) / segments, p0, d0);
                PointAt(LapLength() * float(k + 1) / segments, p1, d1);
                const Vector3 left0 = Vector3::Cross(d0, Vector3::Up()), left1 = Vector3::Cross(d1, Vector3::Up());
                const Vector3 a = p0 + left0 * (float(side) * halfWidth), b = p1 + left1 * (float(side) * halfWidth);
                SceneObject* wall = t.world.CreateObject("Barrier");
                wall->SetLayer(layer);
                wall->transform.SetPositionAndRotation((a + b) * 0.5f + Vector3{0, 0.3f, 0}, Quaternion::LookRotation(b - a));
                wall->AddComponent<BoxCollider>()->size = {0.5f, 1.2f, Vector3::Distance(a, b) + 0.6f};
            }
        }
    }

    // A racer template copied from the game's bike templates into the fixture's template world.
    static SceneObject* Bike(FixtureTrack& t, const std::string& resource) {
        SceneObject* proto = Resources::LoadTemplate(resource);
        return proto ? t.templates.Instantiate(*proto) : nullptr;
    }
};

}  // namespace rl::test
