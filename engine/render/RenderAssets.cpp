/*
 * Turns names in scene data into shared meshes and materials, and back. Two process-wide tables
 * hold what is known: a mesh lookup tries the built-in shapes, then the table, then an .obj file,
 * which it adds to the table, while a material is found only if it was registered. The field
 * codecs sit on top of these lookups, and material fields can also be read and written as a full
 * JSON object. A name that is not found is reported to the reader and leaves the field as it was.
 */
#include "engine/render/RenderAssets.h"

#include "engine/scene/ObjFile.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/render/PrimitiveMeshes.h"
#include "engine/scene/Resources.h"

namespace rl {

namespace {
// The table is built on the first call, so static initialisers elsewhere can register meshes in
// whatever order they run.
std::map<std::string, std::shared_ptr<Mesh>>& Meshes() {
    static std::map<std::string, std::shared_ptr<Mesh>> m;
    return m;
}
std::map<std::string, std::shared_ptr<Material>>& Materials() {
    static std::map<std::string, std::shared_ptr<Material>> m;
    return m;
}

// A count rather than a flag, so deferrals can nest; files are read at once only while it is 0.
int deferredReading = 0;

void FillFromObj(Mesh& mesh, const ObjMesh& data) {
    mesh.vertices = data.positions;
    mesh.normals = data.normals;
    mesh.uv = data.uvs;
    mesh.colors = data.colors;  // light baked into still scenery, multiplied into its albedo
    mesh.indices = data.indices;
    // Runs after positions and indices are in place, since computed normals depend on both.
    if (mesh.normals.empty()) mesh.RecalculateNormals();
    mesh.Changed();
}

// A deferred mesh's file when it is first needed; one that does not read leaves it empty (logged).
void FillLater(Mesh& mesh) {
    // The name doubles as the path to read, as MeshFromObj set it; renaming a deferred mesh before
    // its first use would make this look for another file.
    if (auto data = ObjFile::LoadAsset(mesh.name)) FillFromObj(mesh, *data);
    else mesh.Changed();
}

std::shared_ptr<Mesh> MeshFromObj(const std::string& assetPath) {
    if (deferredReading > 0) {
        if (!Resources::ResolveAsset(assetPath)) return nullptr;  // a missing file is refused at once (logged)
        auto mesh = std::make_shared<Mesh>(assetPath);
        mesh->LoadLater(&FillLater);
        return mesh;
    }
    auto data = ObjFile::LoadAsset(assetPath);
    if (!data) return nullptr;
    auto mesh = std::make_shared<Mesh>(assetPath);
    FillFromObj(*mesh, *data);
    return mesh;
}
}  // namespace

// Held at 0 or above, so a stray false cannot cancel a later true: false then true ends at 1, not
// 0.
void RenderAssets::DeferMeshReading(bool defer) { deferredReading = std::max(0, deferredReading + (defer ? 1 : -1)); }

void RenderAssets::RegisterMesh(const std::shared_ptr<Mesh>& mesh) {
    // The last mesh registered under a name wins. One named like a built-in shape is stored but
    // not found, as FindMesh asks PrimitiveMeshes first.
    if (mesh) Meshes()[mesh->name] = mesh;
}

std::shared_ptr<Mesh> RenderAssets::FindMesh(const std::string& name) {
    if (auto p = PrimitiveMeshes::ByName(name)) return p;
    auto it = Meshes().find(name);
    if (it != Meshes().end()) return it->second;
    // Mesh files are named by their assets-relative path and read on first use.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0) {
        auto mesh = MeshFromObj(name);
        if (!mesh) return nullptr;
        // "X.coarse.obj" beside "X.obj": the few-sided copy for software renderers.
        const std::string coarse = name.substr(0, name.size() - 4) + ".coarse.obj";
        std::error_code ec;
        // The error_code form gives false for a missing file instead of throwing. The copy goes
        // through MeshFromObj too, so it is deferred whenever the main mesh is.
        if (std::filesystem::is_regular_file(Resources::AssetsRoot() / coarse, ec)) mesh->coarse = MeshFromObj(coarse);
        // Only successes are stored, so a name that failed is tried again on the next call.
        Meshes()[name] = mesh;
        return mesh;
    }
    return nullptr;
}

void RenderAssets::RegisterMaterial(const std::shared_ptr<Material>& material) {
    if (material) Materials()[material->name] = material;
}

std::shared_ptr<Material> RenderAssets::FindMaterial(const std::string& name) {
    auto it = Materials().find(name);
    return it == Materials().end() ? nullptr : it->second;
}

// A bad name or shader gives nullptr, but a bad property is only reported and left out of the
// material that comes back, so a non-null result does not mean the reader has no new errors.
std::shared_ptr<Material> RenderAssets::MaterialFromJson(const Json& j, FieldReader& r) {
    if (!j.is_object()) {
        r.Error("expected a material object, found " + detail::KindOf(j));
        return nullptr;
    }
    std::string name = "Material";
    if (auto n = j.find("name"); n != j.end()) {
        r.Push("name");
        // The reader may already hold errors from other fields, so only growth of the list shows
        // that this load failed.
        size_t before = r.Errors().size();
        FieldCodec<std::string>::Load(name, *n, r);
        r.Pop();
        if (r.Errors().size() != before) return nullptr;
    }
    ShaderKind shader = ShaderKind::Lit;
    if (j.contains("shader") && (!j["shader"].is_string() || !EnumFromString(j["shader"].get<std::string>(), shader))) {
        r.Push("shader");
        r.Error("unknown shader " + j["shader"].dump());
        r.Pop();
        return nullptr;
    }
    auto m = std::make_shared<Material>(name, shader);
    // The JSON type decides what a property becomes: 0.5 a float, "wood.png" a texture, "#..." or
    // an array a colour; true, null or a nested object is an error.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "name" || it.key() == "shader") continue;
        r.Push(it.key());
        if (it.value().is_number()) {
            float f = 0;
            size_t before = r.Errors().size();
            FieldCodec<float>::Load(f, it.value(), r);
            if (r.Errors().size() == before) m->SetFloat(it.key(), f);
        } else if (it.value().is_string() && it.value().get<std::string>().rfind('#', 0) != 0) {
            // A texture file under the assets root.
            auto file = Resources::ResolveAsset(it.value().get<std::string>());
            auto tex = file ? Texture::Load(file->string()) : nullptr;
            // Keeps the path as the JSON gave it, not the resolved one, because MaterialToJson
            // writes it out and a later load resolves it again.
            if (tex) tex->assetPath = it.value().get<std::string>();
            if (tex) m->SetTexture(it.key(), tex);
            else r.Error("texture \"" + it.value().get<std::string>() + "\" not found");
        } else if (it.value().is_array() || it.value().is_string()) {
            Color c;
            size_t before = r.Errors().size();
            FieldCodec<Color>::Load(c, it.value(), r);
            if (r.Errors().size() == before) m->SetColor(it.key(), c);
        } else {
            r.Error("expected a number or a colour, found " + detail::KindOf(it.value()));
        }
        r.Pop();
    }
    return m;
}

Json RenderAssets::MaterialToJson(const Material& m) {
    Json j = {{"name", m.name}, {"shader", EnumToString(m.shader)}};
    for (auto& [k, c] : m.Colors()) j[k] = Json::array({c.r, c.g, c.b, c.a});
    for (auto& [k, f] : m.Floats()) j[k] = f;
    // Four numbers: read back as a colour, which material users take as the vector (e.g. "_MainTex_ST").
    for (auto& [k, v] : m.Vectors()) j[k] = Json::array({v.x, v.y, v.z, v.w});
    // A texture without an asset path has nothing to be loaded from again, so it is left out.
    for (auto& [k, t] : m.Textures())
        if (t && !t->assetPath.empty()) j[k] = t->assetPath;
    return j;
}

void FieldCodec<std::shared_ptr<Mesh>>::Load(std::shared_ptr<Mesh>& m, const Json& j, FieldReader& r) {
    if (j.is_null()) {
        m.reset();
        return;
    }
    if (!j.is_string()) {
        r.Error("expected a mesh name, found " + detail::KindOf(j));
        return;
    }
    auto found = RenderAssets::FindMesh(j.get<std::string>());
    if (!found) r.Error("unknown mesh \"" + j.get<std::string>() + "\"");
    else m = found;
}

Json FieldCodec<std::shared_ptr<Material>>::Save(const std::shared_ptr<Material>& m, FieldWriter&) {
    if (!m) return nullptr;
    // Compares the pointers, not just the names: an unregistered material sharing a registered
    // one's name is written in full, since the name alone would load the other one.
    if (RenderAssets::FindMaterial(m->name) == m) return m->name;
    return RenderAssets::MaterialToJson(*m);
}

void FieldCodec<std::shared_ptr<Material>>::Load(std::shared_ptr<Material>& m, const Json& j, FieldReader& r) {
    if (j.is_null()) {
        m.reset();
    } else if (j.is_string()) {
        auto found = RenderAssets::FindMaterial(j.get<std::string>());
        if (!found) r.Error("unknown material \"" + j.get<std::string>() + "\"");
        else m = found;
    } else if (auto made = RenderAssets::MaterialFromJson(j, r)) {
        // Not registered, so two fields holding the same JSON object get separate materials.
        m = made;
    }
}

}  // namespace rl
