/*
 * Turns vertex and index lists, set directly or loaded from an OBJ asset, into a static Bullet
 * mesh shape. OnEnable fills empty lists, CreateShape filters the triangles and builds the shape,
 * and ShapeSignature changes when the lists are replaced.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/GriddedMeshShape.h"
#include "engine/physics/ShapeSignature.h"
#include "engine/scene/ObjFile.h"

namespace rl {

namespace {
// Only whole triangles whose indices all point at vertices.
std::vector<int> ValidTriangles(const std::vector<Vector3>& v, const std::vector<int>& t, const std::string& name) {
    std::vector<int> out;
    out.reserve(t.size());
    size_t bad = 0;
    // Seven indices give two triangles; the seventh is never read, only reported below.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3; ++k) ok = ok && t[i + k] >= 0 && size_t(t[i + k]) < v.size();
        if (ok) out.insert(out.end(), {t[i], t[i + 1], t[i + 2]});
        else ++bad;
    }
    if (bad || t.size() % 3)
        Log::Error(Str("MeshCollider on \"", name, "\": ", bad, " triangle(s) with indices outside the ", v.size(),
                       " vertices", (t.size() % 3 ? " and a trailing partial triangle" : ""), " were left out"));
    return out;
}
}  // namespace

void MeshCollider::Describe(FieldTable<MeshCollider>& f) {
    f.Add("isTrigger", &MeshCollider::isTrigger)
        .Add("material", &MeshCollider::sharedMaterial)
        .Add("vertices", &MeshCollider::vertices)
        .Add("triangles", &MeshCollider::triangles)
        .Add("meshAsset", &MeshCollider::meshAsset);
}

void MeshCollider::OnEnable() {
    // Vertices already present win over the asset. If loading fails the lists stay as they were,
    // and enabling goes on.
    if (vertices.empty() && !meshAsset.Empty()) {
        if (auto mesh = ObjFile::LoadAsset(meshAsset.path)) {
            std::vector<int> tris(mesh->indices.begin(), mesh->indices.end());
            SetMesh(mesh->positions, std::move(tris));
        }
    }
    Collider::OnEnable();
}

void MeshCollider::SetMesh(std::vector<Vector3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    // Marks a new mesh even when it has as many vertices and triangles as the old one.
    ++revision_;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const {
    offset = Vector3::Zero();
    offsetRotation = Quaternion::Identity();
    std::vector<int> tris = ValidTriangles(vertices, triangles, Name());
    // No shape at all when not one triangle is valid, so callers must accept null.
    if (tris.empty()) return nullptr;
    return std::make_unique<GriddedMeshShape>(vertices, tris, scale);
}

size_t MeshCollider::ShapeSignature() const {
    // The address is cut to 24 bits, which a float holds exactly.
    return HashFloats({float(revision_), float(vertices.size()), float(triangles.size()),
                       float(reinterpret_cast<uintptr_t>(vertices.data()) & 0xFFFFFF)});
}

// A surface encloses no volume, so it adds neither mass nor inertia.
float MeshCollider::Volume(const Vector3&) const { return 0; }
Vector3 MeshCollider::UnitInertia(const Vector3&) const { return {}; }

}  // namespace rl
