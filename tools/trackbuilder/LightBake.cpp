#include "tools/trackbuilder/LightBake.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/math/Quaternion.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

namespace {

constexpr int kSkyRays = 32;
constexpr float kReach = 20;       // metres an occluder darkens within
constexpr float kSunReach = 250;   // metres a shadow is cast over
constexpr float kLift = 0.04f;     // rays start this far off the surface, clear of its own triangles
constexpr float kDarkest = 0.42f;  // the shade of a vertex that sees no sky at all
constexpr float kSunShadow = 0.8f; // what the sun's shadow leaves
constexpr float kAwayFromSun = 0.88f;
constexpr float kBounce = 0.5f;    // what ground facing straight up gives back of the sky it hides

bool Receives(const TrackMesh& m) { return m.visible && !m.unlit && m.layer != "Water"; }
bool Occludes(const TrackMesh& m) { return m.visible && m.layer != "Water"; }

// The closest front face a ray meets, as a fraction of its length (1: none). Back faces are passed
// through: a vertex just under another surface (ground under the road) is not darkened by it.
struct ClosestFront : btTriangleRaycastCallback {
    ClosestFront(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        const btScalar length = normal.length();
        up = length > 0 ? float(normal.y() / length) : 0;
        return fraction;
    }
    float up = 0;  // the upward part of the closest face's normal
};

// Directions spread over the hemisphere round +y, denser towards the top in proportion to the
// cosine, so their plain mean weighs the sky as a matte surface receives it.
std::vector<rl::Vector3> SkyDirections() {
    std::vector<rl::Vector3> dirs;
    const float golden = 2.39996323f;
    for (int k = 0; k < kSkyRays; ++k) {
        float u = (float(k) + 0.5f) / float(kSkyRays);
        float r = std::sqrt(u), phi = float(k) * golden;
        dirs.push_back({r * std::cos(phi), std::sqrt(1 - u), r * std::sin(phi)});
    }
    return dirs;
}

class Occluders {
public:
    explicit Occluders(const TrackGeometry& g) {
        for (const TrackMesh& m : g.meshes) {
            if (!Occludes(m)) continue;
            const int base = int(points_.size() / 3);
            for (const Vector3& p : m.mesh.positions) points_.insert(points_.end(), {p.x + m.origin.x, p.y + m.origin.y, p.z + m.origin.z});
            for (uint32_t i : m.mesh.indices) triangles_.push_back(base + int(i));
        }
        if (triangles_.empty()) return;
        btIndexedMesh part;
        part.m_numTriangles = int(triangles_.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles_.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = int(points_.size() / 3);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(points_.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = sizeof(btScalar) == sizeof(float) ? PHY_FLOAT : PHY_DOUBLE;
        arrays_.addIndexedMesh(part, PHY_INTEGER);
        shape_ = std::make_unique<btBvhTriangleMeshShape>(&arrays_, true, true);
    }
    // How far along from -> to the first front face lies (1: nothing in the way); up is set to the
    // upward part of that face's normal.
    float Hit(const Vector3& from, const Vector3& to, float* up = nullptr) const {
        if (!shape_) return 1;
        btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
        ClosestFront hit(a, b);
        shape_->performRaycast(&hit, a, b);
        if (up) *up = hit.up;
        return float(hit.m_hitFraction);
    }

private:
    std::vector<btScalar> points_;
    std::vector<int> triangles_;
    btTriangleIndexVertexArray arrays_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

float Shade(const Occluders& world, const std::vector<rl::Vector3>& sky, const Vector3& p, Vector3 n) {
    n = n.SqrMagnitude() > 1e-8f ? n.Normalized() : Vector3{0, 1, 0};
    // A little up as well: the foot of a wall standing on the ground starts its rays above it.
    const Vector3 from = p + n * kLift + Vector3{0, 0.02f, 0};
    // A frame round the normal for the sky directions.
    const Vector3 side = std::fabs(n.y) < 0.9f ? Vector3::Cross(Vector3{0, 1, 0}, n).Normalized() : Vector3{1, 0, 0};
    const Vector3 ahead = Vector3::Cross(n, side).Normalized();
    float open = 0;
    for (const rl::Vector3& d : sky) {
        const Vector3 dir = side * d.x + n * d.y + ahead * d.z;
        float up = 0;
        const float t = world.Hit(from, from + dir * kReach, &up);
        // A near occluder shuts out more of the sky than a far one; sunlit ground facing up gives
        // some of it back (a wall's lower half is not in the dark).
        open += t + (1 - t) * kBounce * std::max(0.0f, up);
    }
    open /= float(sky.size());
    float shade = kDarkest + (1 - kDarkest) * open;
    const Vector3 toSun = SunTravel() * -1.0f;
    const float facing = Vector3::Dot(n, toSun);
    if (facing > 0 && world.Hit(from, from + toSun * kSunReach) < 1) shade *= 1 - (1 - kSunShadow) * std::min(1.0f, facing * 4);
    shade *= kAwayFromSun + (1 - kAwayFromSun) * std::clamp(facing / 0.5f, 0.0f, 1.0f);
    return std::clamp(shade, 0.0f, 1.0f);
}

}  // namespace

rl::Vector3 SunTravel() { return rl::Quaternion::Euler(kSunPitch, kSunYaw, 0) * rl::Vector3{0, 0, 1}; }

LightBakeStats BakeLight(TrackGeometry& g) {
    const Occluders world(g);
    const std::vector<rl::Vector3> sky = SkyDirections();
    struct Job {
        TrackMesh* mesh;
        size_t vertex;
    };
    std::vector<Job> jobs;
    for (TrackMesh& m : g.meshes) {
        if (!Receives(m)) continue;
        m.mesh.shade.assign(m.mesh.positions.size(), 1.0f);
        for (size_t i = 0; i < m.mesh.positions.size(); ++i) jobs.push_back({&m, i});
    }
    // Each vertex on its own: any split over threads gives the same shades.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (size_t j = t; j < jobs.size(); j += threads) {
                const TrackMesh& m = *jobs[j].mesh;
                const size_t i = jobs[j].vertex;
                const Vector3 n = i < m.mesh.normals.size() ? m.mesh.normals[i] : Vector3{0, 1, 0};
                jobs[j].mesh->mesh.shade[i] = Shade(world, sky, m.mesh.positions[i] + m.origin, n);
            }
        });
    for (auto& th : pool) th.join();
    return {jobs.size(), jobs.size() * size_t(kSkyRays + 1)};
}

}  // namespace trackbuilder
