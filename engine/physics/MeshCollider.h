#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace rl {

// A static triangle mesh (roads, barriers, tunnels). Vertices are in the object's local space;
// triangles index them three at a time. On a moving body it is ignored with a logged error.
class MeshCollider : public Collider {
    RL_COMPONENT(MeshCollider)
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // A mesh file (assets-relative OBJ) read when the collider is enabled with no vertices of its own,
    // so large static meshes (roads, terrain) stay out of the scene files.
    AssetPath meshAsset;

    // Replaces the mesh (e.g. from a generated render mesh); the collision data is rebuilt at the next
    // step. Edit the two lists directly only if you call SetMesh (or change their sizes) afterwards.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

    static void Describe(FieldTable<MeshCollider>& f);
    void OnEnable() override;

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const override;
    size_t ShapeSignature() const override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;
    bool CanBeDynamic() const override { return false; }

private:
    uint64_t revision_ = 0;
};

}  // namespace rl
