#pragma once
#include <memory>
#include <string>

#include "engine/core/Field.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace rl {

// Meshes and materials known by name, so scene files can name them: the primitives ("Cube",
// "Sphere", ...) are always there; code registers generated meshes and shared materials.
class RenderAssets {
public:
    static void RegisterMesh(const std::shared_ptr<Mesh>& mesh);
    static std::shared_ptr<Mesh> FindMesh(const std::string& name);
    // While deferred (counted, as Texture::DeferDecoding), a mesh file FindMesh meets for the first
    // time is checked to exist and read only when the mesh is first needed (Mesh::LoadLater).
    static void DeferMeshReading(bool defer);
    static void RegisterMaterial(const std::shared_ptr<Material>& material);
    static std::shared_ptr<Material> FindMaterial(const std::string& name);
    // {"name": ..., "shader": "Lit", "_Color": [r, g, b, a], "_Glossiness": 0.5, ...}: numbers become
    // floats, lists of 3 or 4 numbers colours. nullptr with reader errors when malformed.
    static std::shared_ptr<Material> MaterialFromJson(const Json& j, FieldReader& r);
    static Json MaterialToJson(const Material& m);
};

// Mesh fields are saved by name and shared by copies.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> : PlainCopy<std::shared_ptr<Mesh>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static Json Save(const std::shared_ptr<Mesh>& m, FieldWriter&) { return m ? Json(m->name) : Json(nullptr); }
    static void Load(std::shared_ptr<Mesh>& m, const Json& j, FieldReader& r);
};

// Material fields are saved by name, or in full when the material is not registered; copies share them.
template <>
struct FieldCodec<std::shared_ptr<Material>> : PlainCopy<std::shared_ptr<Material>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static Json Save(const std::shared_ptr<Material>& m, FieldWriter&);
    static void Load(std::shared_ptr<Material>& m, const Json& j, FieldReader& r);
};

}  // namespace rl
