#pragma once
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/TerrainData.h"

namespace rl {

// A static height field with a texture-layer weight map. Ignores the object's rotation and scale.
class TerrainCollider : public Collider {
    RL_COMPONENT(TerrainCollider)
public:
    TerrainData terrainData;

    // Terrain height (world y) under a world point.
    float SampleHeight(const Vector3& worldPos) const;
    // Weight of every texture layer under a world point (sums to 1 where the map is painted).
    std::vector<float> GetLayerWeights(const Vector3& worldPos) const;
    // Index of the heaviest layer under a world point (0 without data).
    int DominantLayer(const Vector3& worldPos) const;

    static void Describe(FieldTable<TerrainCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const override;
    size_t ShapeSignature() const override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;
    bool CanBeDynamic() const override { return false; }
};

}  // namespace rl
