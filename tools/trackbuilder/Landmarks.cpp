/*
 * Builds the landmarks beside a track and merges their pieces into one mesh per look.
 * BuildLandmarks picks a builder by each landmark's type name; the builder asks SceneryKit for
 * frames along the road and adds boxes, tubes, hulls and roofs through it. Each of those shapes
 * works out its bounds and asks Accept whether it keeps off the road before it writes to a mesh.
 * Accept also counts refusals and, for solid pieces, records a footprint and may add a box to a
 * hidden collision mesh. The results gather in the TrackGeometry given to the kit.
 */
#include "tools/trackbuilder/Landmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "tools/trackbuilder/LandmarkKinds.h"

namespace trackbuilder {

namespace {

constexpr float kDeg = 57.2957795f;

// A thrown bike can land this far beyond the barriers; farther out nothing needs to collide.
constexpr float kReach = 25.0f;

struct LookStyle {
    const char* name;
    const char* colour;
    float smoothness;
    bool unlit;
};

// Material looks; the meshes are named "scenery_<look>" (TrackScene gives walls, stone and rock
// their detail textures).
const LookStyle kLooks[] = {
    {"walls", "#e6e1d6", 0.10f, false}, {"white", "#eceef0", 0.35f, false},  {"glass", "#2b4660", 0.85f, false},
    {"metal", "#a9b0b7", 0.40f, false}, {"dark", "#34373c", 0.20f, false},   {"roof", "#9a4630", 0.10f, false},
    {"yellow", "#e2b41e", 0.30f, false}, {"blue", "#2b5fa8", 0.30f, false},  {"red", "#b8342b", 0.30f, false},
    {"stone", "#8f8b82", 0.05f, false}, {"rock", "#7a746b", 0.05f, false},   {"lamps", "#fff2c8", 0.0f, true},
};

using Builder = void (*)(SceneryKit&, const Landmark&);

// IsLandmarkType and BuildLandmarks read this one table, so a type added here is both accepted and
// built.
const std::map<std::string, Builder>& Builders() {
    static const std::map<std::string, Builder> kBuilders = {
        {"terminal", BuildTerminal}, {"hangars", BuildHangars},       {"controlTower", BuildControlTower},
        {"apronLights", BuildApronLights}, {"aircraft", BuildParkedAircraft}, {"quay", BuildQuay},
        {"cranes", BuildCranes},     {"containers", BuildContainers}, {"boats", BuildBoats},
        {"rockFace", BuildRockFace}, {"village", BuildVillage},
    };
    return kBuilders;
}

}  // namespace

bool IsLandmarkType(const std::string& type) { return Builders().count(type) != 0; }

// The seed alone sets the generator's starting state: seed 0 gives 17, seed 1 gives 7936.
SceneryKit::SceneryKit(const TrackDescription& d, const CentreLine& line, TrackGeometry& g, std::function<float(const Vector3&)> ground)
    : d_(d), line_(line), g_(g), ground_(std::move(ground)), rng_(d.seed * 7919u + 17u) {}

// Forward and right are flattened and made unit length again, so pieces stand upright where the
// road climbs or banks. The ground is sampled after the offset, beneath the piece, while roadY
// keeps the road's own height.
LandmarkFrame SceneryKit::Frame(float lapFraction, const std::string& side, float offset) const {
    CentreSample c = line_.AtFraction(lapFraction);
    LandmarkFrame f;
    f.forward = Vector3{c.forward.x, 0, c.forward.z}.Normalized();
    f.right = Vector3{c.right.x, 0, c.right.z}.Normalized();
    f.out = side == "left" ? f.right * -1.0f : f.right;
    f.yaw = std::atan2(f.forward.x, f.forward.z) * kDeg;
    f.roadY = c.position.y;
    f.origin = c.position + f.out * offset;
    f.origin.y = ground_(f.origin);
    return f;
}

// The first water range holding the lap decides, and its one height serves the whole stretch, so
// quays and boats lie level where the road climbs. Outside the ranges the ground's height is used.
float SceneryKit::WaterLevel(float lapFraction, const Vector3& p) const {
    // As the water mesh lies: two metres below the road at the middle of its stretch.
    for (const SideFeature& w : d_.water) {
        if (!w.range.Contains(lapFraction)) continue;
        float len = w.range.to >= w.range.from ? w.range.to - w.range.from : w.range.to + 1 - w.range.from;
        return line_.AtFraction(w.range.from + len * 0.5f).position.y - 2.0f;
    }
    return ground_(p);
}

// Finds the mesh of a look or makes it, so pieces of one look share a mesh. The reference points
// into g_.meshes and may go stale when another mesh is added, so use it at once.
MeshData& SceneryKit::Look(const std::string& look) {
    const std::string name = "scenery_" + look;
    for (auto& m : g_.meshes)
        if (m.name == name) return m.mesh;
    TrackMesh m;
    m.name = name;
    if (look == "solid") {
        m.colour = "#808080";
        m.collider = true;
        m.visible = false;
    } else {
        const LookStyle* l = std::find_if(std::begin(kLooks), std::end(kLooks), [&](const LookStyle& k) { return look == k.name; });
        if (l == std::end(kLooks)) l = kLooks;  // an unknown look in our own code: plain walls
        m.colour = l->colour;
        m.smoothness = l->smoothness;
        m.unlit = l->unlit;
    }
    g_.meshes.push_back(std::move(m));
    return g_.meshes.back().mesh;
}

// A point is clear beyond the road's half width plus the barrier offset plus 1.5 m, or when the
// piece's underside is at least 6 m above the road there. A 10 m road with a barrier offset of 1 m
// needs 7.5 m.
bool SceneryKit::Clear(const Vector3& p, float bottom) const {
    float lap = 0;
    float dist = line_.DistanceTo(p, &lap);
    CentreSample c = line_.At(lap);
    if (dist >= c.width * 0.5f + d_.barrierOffset + 1.5f) return true;
    return bottom >= c.position.y + 6.0f;
}

// The box stands upright, turned to the level direction of right. Points are measured along r, y
// and f, and the middle is turned back to world space. There must be at least one point, and right
// must not be vertical, or there is no direction to measure along.
SceneryKit::Bounds SceneryKit::BoundsOf(const std::vector<Vector3>& points, const Vector3& right) {
    Vector3 r = Vector3{right.x, 0, right.z}.Normalized();
    Vector3 f = Vector3::Cross(r, Vector3{0, 1, 0});
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vector3& p : points) {
        Vector3 q{Vector3::Dot(p, r), p.y, Vector3::Dot(p, f)};
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    Vector3 mid = (lo + hi) * 0.5f;
    return {r * mid.x + Vector3{0, mid.y, 0} + f * mid.z, hi - lo, r, f};
}

// A refusal counts in leftOut_ and adds nothing to the meshes, so callers draw only after a true
// result. Each sample is tested with the piece's lowest height, so one low corner decides for the
// whole piece.
bool SceneryKit::Accept(const std::vector<Vector3>& points, const Bounds& b, bool solid) {
    // The piece's ground plan is its bounds' rectangle: walk its edges (closer together than any
    // road is wide) and the points themselves.
    float bottom = 1e9f;
    for (const Vector3& p : points) bottom = std::min(bottom, p.y);
    bottom = std::min(bottom, b.centre.y - b.size.y * 0.5f);
    bool clear = true;
    for (const Vector3& p : points) clear = clear && Clear(p, bottom);
    const float hx = b.size.x * 0.5f, hz = b.size.z * 0.5f;
    // One step more than the number of whole 4 m lengths keeps the gaps under 4 m: a 10 m side
    // gets 3 of 3.33 m.
    const int nx = 1 + int(b.size.x / 4.0f), nz = 1 + int(b.size.z / 4.0f);
    for (int i = 0; i <= nx && clear; ++i)
        for (float sz : {-hz, hz}) clear = clear && Clear(b.centre + b.right * (-hx + b.size.x * float(i) / float(nx)) + b.forward * sz, bottom);
    for (int i = 0; i <= nz && clear; ++i)
        for (float sx : {-hx, hx}) clear = clear && Clear(b.centre + b.right * sx + b.forward * (-hz + b.size.z * float(i) / float(nz)), bottom);
    if (!clear) {
        ++leftOut_;
        if (std::getenv("RL_TRACKBUILDER_VERBOSE"))
            std::fprintf(stderr, "  a piece at (%.0f, %.0f, %.0f), %.0f x %.0f m, stands on the road\n", double(b.centre.x), double(b.centre.y),
                         double(b.centre.z), double(b.size.x), double(b.size.z));
        return false;
    }
    if (!solid) return true;
    const float radius = 0.5f * std::hypot(b.size.x, b.size.z);
    footprints_.push_back({b.centre, radius});
    float lap = 0;
    float dist = line_.DistanceTo(b.centre, &lap);
    // Measured from the nearest the piece can reach. With a 10 m road and a barrier offset of 1 m
    // the limit is 31 m, so a piece of radius 5 m gets a collider at 35 m but not at 37 m. The
    // collider is the bounds box, not the shape itself.
    if (dist - radius < line_.At(lap).width * 0.5f + d_.barrierOffset + kReach)
        Look("solid").AddCollisionBox(b.centre, b.size, b.right, Vector3{0, 1, 0}, b.forward);
    return true;
}

bool SceneryKit::Box(const std::string& look, const Vector3& c, const Vector3& size, float yaw, bool solid) {
    float y = yaw / kDeg;
    Vector3 right{std::cos(y), 0, -std::sin(y)}, forward{std::sin(y), 0, std::cos(y)};
    return FrameBox(look, c, size, right, forward, solid);
}

bool SceneryKit::FrameBox(const std::string& look, const Vector3& c, const Vector3& size, const Vector3& right,
                          const Vector3& forward, bool solid) {
    // Forward cross right points up; the other order would turn the box over. Both must be unit
    // length and at right angles, since the sizes are multiplied onto them.
    Vector3 up = Vector3::Cross(forward, right);
    std::vector<Vector3> corners;
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) corners.push_back(c + right * (sx * size.x) + up * (sy * size.y) + forward * (sz * size.z));
    if (!Accept(corners, BoundsOf(corners, right), solid)) return false;
    Look(look).AddFrameBox(c, size, right, up, forward);
    return true;
}

bool SceneryKit::Tube(const std::string& look, const Vector3& a, const Vector3& b, float ra, float rb, int sides, bool solid) {
    float r = std::max(ra, rb);
    std::vector<Vector3> ends;
    for (const Vector3& p : {a, b})
        for (float dx : {-r, r})
            for (float dy : {-r, r}) ends.push_back(p + Vector3{dx, dy, 0}), ends.push_back(p + Vector3{0, dy, dx});
    // Bounds along the tube where it lies more level than upright.
    Vector3 axis = b - a, across = Vector3::Cross(Vector3{0, 1, 0}, axis);
    // True when the level part is over half the tube's length, that is, more than 30 degrees from
    // upright. A vertical tube gives an across of zero length, which is no direction, so the x
    // axis stands in.
    const bool level = across.SqrMagnitude() > 0.25f * axis.SqrMagnitude();
    if (!Accept(ends, BoundsOf(ends, level ? across : Vector3{1, 0, 0}), solid)) return false;
    Look(look).AddTube(a, b, ra, rb, sides);
    return true;
}

// Half the diagonal on each side covers the roof at any yaw, and two opposite corners are enough
// for BoundsOf. It is passed as not solid, so it leaves no collider.
bool SceneryKit::Gable(const std::string& look, const Vector3& base, const Vector3& size, float yaw) {
    float r = 0.5f * std::hypot(size.x, size.z);
    std::vector<Vector3> box = {base + Vector3{-r, 0, -r}, base + Vector3{r, size.y, r}};
    if (!Accept(box, BoundsOf(box, {1, 0, 0}), false)) return false;
    Look(look).AddGable(base, size, yaw);
    return true;
}

bool SceneryKit::Hull(const std::string& look, const Vector3 (&corners)[8], bool solid) {
    std::vector<Vector3> points(std::begin(corners), std::end(corners));
    if (!Accept(points, BoundsOf(points, corners[1] - corners[0]), solid)) return false;
    Look(look).AddHull(corners);
    return true;
}

bool SceneryKit::Pavement(const Vector3& c, const Vector3& size, float yaw) {
    float y = yaw / kDeg;
    Vector3 right{std::cos(y), 0, -std::sin(y)}, forward{std::sin(y), 0, std::cos(y)};
    std::vector<Vector3> corners;
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) corners.push_back(c + right * (sx * size.x) + forward * (sz * size.z) - Vector3{0, size.y * 0.5f, 0});
    if (!Accept(corners, BoundsOf(corners, right), false)) return false;
    // The mesh is looked up or made only after the test, so a refused slab leaves no empty apron
    // behind.
    TrackMesh* apron = nullptr;
    for (auto& m : g_.meshes)
        if (m.name == "apron") apron = &m;
    if (!apron) {
        g_.meshes.push_back({"apron", "#55585c", true, "Ground", 0.1f, {}, {}, {}});
        apron = &g_.meshes.back();
    }
    apron->mesh.AddBox(c, size, yaw);
    return true;
}

std::vector<float> StepsAlong(const SceneryKit& kit, const LapRange& range, float spacing) {
    const float lap = kit.Line().Length();
    float len = range.to >= range.from ? range.to - range.from : range.to + 1 - range.from;
    std::vector<float> steps;
    int n = std::max(1, int(len * lap / spacing) + 1);
    // A stretch shorter than the spacing yields its start alone. Past this line n is at least 2,
    // so n - 1 below is never zero: 100 m at 20 m gives n = 6, both ends included.
    if (len * lap < spacing) return {range.from};
    for (int k = 0; k < n; ++k) steps.push_back(std::fmod(range.from + len * float(k) / float(n - 1), 1.0f));
    return steps;
}

void BuildLandmarks(SceneryKit& kit) {
    for (const Landmark& l : kit.Description().landmarks) {
        const int before = kit.LeftOut();
        // at throws for a type missing from the table, so types have to pass IsLandmarkType
        // beforehand.
        Builders().at(l.type)(kit, l);
        if (kit.LeftOut() > before)
            std::fprintf(stderr, "%s: %s at lap %.2f: %d pieces too near the road left out\n", kit.Description().sceneName.c_str(),
                         l.type.c_str(), double(l.range.from), kit.LeftOut() - before);
    }
    AddRunwayLights(kit);
}

}  // namespace trackbuilder
