/*
 * Turns a mesh and its material list into draw items, one per sub-mesh with a material.
 * WorldBounds and CollectDraws build the same model matrix from the transform. The items hold raw
 * pointers to mesh, material and component, so these must outlive them.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Camera.h"

namespace rl {

void MeshRenderer::Describe(FieldTable<MeshRenderer>& f) {
    f.Add("mesh", &MeshRenderer::mesh)
        .Add("materials", &MeshRenderer::sharedMaterials)
        .Add("castShadows", &MeshRenderer::castShadows)
        .Add("receiveShadows", &MeshRenderer::receiveShadows);
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    Matrix4x4 model = Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
    return mesh ? mesh->LocalBounds().Transformed(model) : Bounds{t.Position(), {}};
}

void MeshRenderer::CollectDraws(const Camera&, std::vector<DrawItem>& out) {
    if (!mesh || sharedMaterials.empty()) return;
    const Transform& t = GetTransform();
    Matrix4x4 model = Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
    for (size_t i = 0; i < mesh->SubMeshCount(); ++i) {
        // With 3 sub-meshes and 2 materials, sub-mesh 2 takes material 1. A null slot skips only
        // the sub-meshes that use it.
        Material* m = sharedMaterials[std::min(i, sharedMaterials.size() - 1)].get();
        if (!m) continue;
        DrawItem d;
        d.mesh = mesh.get();
        d.subMesh = i;
        d.material = m;
        d.model = model;
        d.owner = this;
        out.push_back(d);
    }
}

}  // namespace rl
