/*
 * Turns a terrain's height samples into a Bullet height field and answers height and layer queries
 * at world points. CreateShape validates the data, copies the heights into storage owned by the
 * shape, then computes the offset and rotation that line the patch up with the world axes. The
 * queries bypass Bullet and read the terrain data directly, after subtracting the object's
 * position.
 */
#include "engine/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeSignature.h"

namespace rl {

namespace {
// Heights in metres, owned by the shape that reads them.
struct HeightStorage {
    std::vector<float> metres;
    float minHeight = 0, maxHeight = 0;
    explicit HeightStorage(const TerrainData& d) {
        int n = d.heightmapResolution;
        metres.resize(size_t(n) * size_t(n));
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) metres[size_t(z) * size_t(n) + size_t(x)] = d.HeightSample(x, z);
        // Dereferencing the results needs at least one sample, which CreateShape ensures by
        // rejecting resolutions below 2 first.
        auto [mn, mx] = std::minmax_element(metres.begin(), metres.end());
        minHeight = *mn;
        maxHeight = *mx;
        // A flat map would have equal bounds; this gives the height range a small thickness.
        if (maxHeight - minHeight < 1e-4f) maxHeight = minHeight + 1e-4f;
    }
};

// Bullet keeps a pointer to the heights instead of copying them. HeightStorage must stay the first
// base: it is then filled before the Bullet constructor reads it and destroyed after the Bullet
// shape.
class OwningHeightfieldShape : private HeightStorage, public btHeightfieldTerrainShape {
public:
    OwningHeightfieldShape(const TerrainData& d)
        : HeightStorage(d),
          btHeightfieldTerrainShape(d.heightmapResolution, d.heightmapResolution, metres.data(), minHeight, maxHeight, 1, false) {}
    float MidHeight() const { return (minHeight + maxHeight) * 0.5f; }
};
}  // namespace

void TerrainCollider::Describe(FieldTable<TerrainCollider>& f) {
    f.Add("isTrigger", &TerrainCollider::isTrigger)
        .Add("material", &TerrainCollider::sharedMaterial)
        .Add("terrainData", &TerrainCollider::terrainData);
}

std::unique_ptr<btCollisionShape> TerrainCollider::CreateShape(const Vector3&, Vector3& offset, Quaternion& offsetRotation) const {
    const TerrainData& d = terrainData;
    int n = d.heightmapResolution;
    if (n < 2 || d.heights.size() < size_t(n) * size_t(n) || d.size.x <= 0 || d.size.z <= 0) {
        Log::Error(Str("TerrainCollider on \"", Name(), "\": needs a height map of at least 2x2 samples and a positive size"));
        return nullptr;
    }
    auto shape = std::make_unique<OwningHeightfieldShape>(d);
    // n samples span n - 1 cells, so 101 samples over 100 m sit 1 m apart. The y scale stays 1
    // because HeightSample has already applied size.y.
    shape->setLocalScaling(btVector3(d.size.x / float(n - 1), 1, d.size.z / float(n - 1)));
    // Bullet centres the field on its bounding box; ours starts at the object's origin. Rotation is
    // undone by the world so the patch always lies along the world axes.
    offset = {d.size.x * 0.5f, shape->MidHeight(), d.size.z * 0.5f};
    offsetRotation = GetTransform().Rotation().Inverse();
    // The offset was written along world axes, so it is turned into the object's frame to match
    // the inverse rotation above.
    offset = offsetRotation * offset;
    return shape;
}

// Hashes the height buffer's size and address, not its samples, so the cost does not grow with the
// map. The mask keeps 24 bits, which a float holds exactly.
size_t TerrainCollider::ShapeSignature() const {
    const TerrainData& d = terrainData;
    return HashFloats({float(d.heightmapResolution), d.size.x, d.size.y, d.size.z, float(d.heights.size()),
                       float(reinterpret_cast<uintptr_t>(d.heights.data()) & 0xFFFFFF)});
}

float TerrainCollider::Volume(const Vector3&) const { return 0; }
Vector3 TerrainCollider::UnitInertia(const Vector3&) const { return {}; }

float TerrainCollider::SampleHeight(const Vector3& worldPos) const {
    Vector3 o = GetTransform().Position();
    return o.y + terrainData.HeightAt(worldPos.x - o.x, worldPos.z - o.z);
}

std::vector<float> TerrainCollider::GetLayerWeights(const Vector3& worldPos) const {
    Vector3 o = GetTransform().Position();
    return terrainData.LayerWeightsAt(worldPos.x - o.x, worldPos.z - o.z);
}

int TerrainCollider::DominantLayer(const Vector3& worldPos) const {
    std::vector<float> w = GetLayerWeights(worldPos);
    if (w.empty()) return 0;
    // Ties go to the lowest index, so all-zero weights give layer 0.
    return int(std::max_element(w.begin(), w.end()) - w.begin());
}

}  // namespace rl
