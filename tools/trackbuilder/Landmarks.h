#pragma once
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

// The kinds of landmark a description may name: "terminal", "hangars", "controlTower",
// "apronLights", "aircraft" (parked airliners), "quay", "cranes", "containers", "boats",
// "rockFace", "village".
bool IsLandmarkType(const std::string& type);

// A circle on the ground that trees keep out of.
struct Footprint {
    Vector3 centre;
    float radius = 0;
};

// Where a landmark stands: flat axes beside the road. out points away from the road; right,
// up and forward make an unmirrored frame on either side, so boxes keep their winding.
struct LandmarkFrame {
    Vector3 origin;   // on the ground, at the landmark's offset from the centre line
    Vector3 out, right, forward;
    float yaw = 0;    // of forward, degrees about +Y
    float roadY = 0;  // the road's height beside it
    // x metres outwards, y up from the origin, z along the road.
    Vector3 At(float x, float y, float z) const { return origin + out * x + Vector3{0, y, 0} + forward * z; }
};

// The tools the landmark builders share. All scenery goes into a few meshes, one per look
// ("walls", "glass", "metal", ...), so a track draws each look once however many buildings
// use it. A piece that would stand on the road or its barriers is left out (and counted);
// solid pieces within a thrown bike's reach of the road also go, as plain boxes, into one
// collision-only mesh, and every solid piece keeps the trees off its footprint.
class SceneryKit {
public:
    SceneryKit(const TrackDescription& d, const CentreLine& line, TrackGeometry& g, std::function<float(const Vector3&)> ground);

    const TrackDescription& Description() const { return d_; }
    const TrackGeometry& Geometry() const { return g_; }
    const CentreLine& Line() const { return line_; }
    LandmarkFrame Frame(float lapFraction, const std::string& side, float offset) const;
    float Ground(const Vector3& p) const { return ground_(p); }
    // The surface of the water beside the road at this lap fraction, or the ground's height at p.
    float WaterLevel(float lapFraction, const Vector3& p) const;
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    // Pieces; each returns false when it was left out for standing too near the road.
    bool Box(const std::string& look, const Vector3& c, const Vector3& size, float yaw, bool solid = true);
    bool FrameBox(const std::string& look, const Vector3& c, const Vector3& size, const Vector3& right, const Vector3& forward,
                  bool solid = true);
    bool Tube(const std::string& look, const Vector3& a, const Vector3& b, float ra, float rb, int sides, bool solid = true);
    bool Gable(const std::string& look, const Vector3& base, const Vector3& size, float yaw);
    bool Hull(const std::string& look, const Vector3 (&corners)[8], bool solid = true);
    // Paving that wheels may roll on (the apron's concrete, a collider on the ground layer).
    bool Pavement(const Vector3& c, const Vector3& size, float yaw);

    const std::vector<Footprint>& Footprints() const { return footprints_; }
    int LeftOut() const { return leftOut_; }

private:
    MeshData& Look(const std::string& look);
    // Whether a point of a piece whose lowest point is at `bottom` keeps off the road: beyond the
    // barriers, or high enough above the road to pass over it.
    bool Clear(const Vector3& p, float bottom) const;
    // A box around a solid piece, along flat axes right and forward.
    struct Bounds {
        Vector3 centre, size, right, forward;
    };
    static Bounds BoundsOf(const std::vector<Vector3>& points, const Vector3& right);
    // Checks a piece (its corners and those of its bounds) and, if solid, keeps the trees off its
    // footprint and gives it its collision box when a bike could reach it.
    bool Accept(const std::vector<Vector3>& points, const Bounds& bounds, bool solid);

    const TrackDescription& d_;
    const CentreLine& line_;
    TrackGeometry& g_;
    std::function<float(const Vector3&)> ground_;
    std::mt19937 rng_;
    std::vector<Footprint> footprints_;
    int leftOut_ = 0;
};

// Builds every landmark of the description; prints a warning for a landmark that lost pieces.
void BuildLandmarks(SceneryKit& kit);

}  // namespace trackbuilder
