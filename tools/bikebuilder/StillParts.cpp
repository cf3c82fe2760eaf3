/*
 * Joins leaf mesh objects that hang under the same parent and look alike into one object, and
 * writes the joined shape to disk as OBJ text. The tree is first saved as a template, so that the
 * ids named in "ref" entries can be traced back to live objects, which are then left alone. The
 * parents are listed next, and the children of each are grouped by material, shadow flags, layer
 * and tag. The originals are destroyed last, once their files are written and the joined object
 * stands in their place.
 */
#include "tools/bikebuilder/StillParts.h"

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/scene/SceneFile.h"
#include "tools/trackbuilder/MeshData.h"

namespace bikebuilder {

using rl::Json;
using rl::SceneObject;

namespace {

// Searches the whole document at any depth, since a reference may sit inside nested fields or
// arrays. An object holding a "ref" is searched further as well.
void CollectRefs(const Json& j, std::set<int64_t>& refs) {
    if (j.is_object()) {
        if (auto r = j.find("ref"); r != j.end() && r->is_number_integer()) refs.insert(r->get<int64_t>());
        for (auto& [k, v] : j.items()) CollectRefs(v, refs);
    } else if (j.is_array()) {
        for (const Json& v : j) CollectRefs(v, refs);
    }
}

// Marks the objects that a component refers to (the object itself or one of its components), by
// walking the saved template beside the live objects; false when the two do not line up.
bool MarkReferenced(const Json& node, const SceneObject& o, const std::set<int64_t>& refs, std::set<const SceneObject*>& out) {
    // Names and child counts are compared at each step because the two trees are matched by
    // position alone; one mismatch makes every caller up the chain return false.
    if (node.value("name", std::string()) != o.Name()) return false;
    bool referred = refs.count(node.value("id", int64_t(-1))) > 0;
    for (const Json& c : node.value("components", Json::array())) referred = referred || refs.count(c.value("id", int64_t(-1))) > 0;
    if (referred) out.insert(&o);
    const Json children = node.value("children", Json::array());
    const auto& live = o.transform.Children();
    if (children.size() != live.size()) return false;
    for (size_t i = 0; i < live.size(); ++i)
        if (!MarkReferenced(children[i], live[i]->Object(), refs, out)) return false;
    return true;
}

// Returns the renderer of a part that may be merged, else null. An inactive object or disabled
// renderer is refused because the joined object would show it, and a single submesh with a single
// material is required because the joined mesh gets just one.
rl::MeshRenderer* PlainPart(const SceneObject& o, const std::set<const SceneObject*>& referenced) {
    if (!o.ActiveSelf() || !o.transform.Children().empty() || o.Components().size() != 1 || referenced.count(&o)) return nullptr;
    auto* r = o.GetComponent<rl::MeshRenderer>();
    if (!r || !r->Enabled() || !r->mesh || r->mesh->SubMeshCount() != 1 || r->sharedMaterials.size() != 1 || !r->sharedMaterials[0]) return nullptr;
    return r;
}

// Appends mesh, posed by the part's place in its parent.
void AppendPosed(trackbuilder::MeshData& out, const rl::Mesh& mesh, const rl::Transform& part) {
    const rl::Matrix4x4 m = rl::Matrix4x4::TRS(part.LocalPosition(), part.LocalRotation(), part.LocalScale());
    // Normals need the inverse transpose to stay square to the surface under uneven scale: with
    // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
    const rl::Matrix4x4 n = m.Inverse().Transpose();
    const rl::Vector3 s = part.LocalScale();
    // A negative product means an odd number of flipped axes, which turns triangles inside out, so
    // two corners are swapped below. Scale (-1, 1, 1) is mirrored; (-1, -1, 1) is merely a half
    // turn.
    const bool mirrored = s.x * s.y * s.z < 0;
    // The part's indices count from its own first vertex, so they are shifted by what out already
    // holds.
    const uint32_t base = uint32_t(out.positions.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        rl::Vector3 normal = i < mesh.normals.size() ? n.MultiplyVector(mesh.normals[i]).Normalized() : rl::Vector3{0, 1, 0};
        out.AddVertex(m.MultiplyPoint3x4(mesh.vertices[i]), normal, i < mesh.uv.size() ? mesh.uv[i] : rl::Vector2{});
    }
    const rl::SubMesh range = mesh.GetSubMesh(0);
    for (uint32_t i = range.firstIndex; i + 2 < range.firstIndex + range.indexCount; i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (mirrored) std::swap(b, c);
        out.AddTriangle(base + a, base + b, base + c);
    }
}

// Letters, digits and _ - . only: a file name every platform takes.
std::string FileSafe(const std::string& s) {
    std::string out;
    // The cast matters: isalnum is undefined for negative char values, which bytes outside ASCII
    // can be.
    for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
    return out;
}

// Names from below root down to o, joined by underscores: Bar under Fork under the root gives
// "Fork_Bar". The root itself gives its own name.
std::string PathOf(const SceneObject& o, const SceneObject& root) {
    std::string path;
    for (const rl::Transform* t = &o.transform; t && &t->Object() != &root; t = t->Parent())
        path = t->Object().Name() + (path.empty() ? "" : "_" + path);
    return path.empty() ? root.Name() : path;
}

// A failed open leaves the stream in a failed state, so the one check after writing reports that
// too. Messages are appended, keeping earlier ones.
bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) error += "cannot write " + file.string() + "\n";
    return bool(out);
}

}  // namespace

MergeCount MergeStillParts(rl::World& world, SceneObject& root, const std::filesystem::path& assets, const std::string& folder,
                           std::string& error) {
    MergeCount count;
    std::set<int64_t> refs;
    CollectRefs(rl::SceneFile::SaveTemplate(root), refs);
    std::set<const SceneObject*> referenced;
    // The ids collected from the first save are looked up in this one, so nothing in the tree may
    // change between the two.
    if (!MarkReferenced(rl::SceneFile::SaveTemplate(root)["root"], root, refs, referenced)) {
        error += "the saved template does not match the objects; nothing merged\n";
        return count;
    }
    // The list grows while it is walked, so the loop below goes by index; push_back may move the
    // elements.
    std::vector<SceneObject*> groups{&root};
    // Only objects with children are groups: the parts, leaves all, may be destroyed on the way.
    for (size_t i = 0; i < groups.size(); ++i)
        for (rl::Transform* c : groups[i]->transform.Children())
            if (!c->Children().empty()) groups.push_back(&c->Object());

    std::set<std::string> usedFiles;
    std::error_code ec;
    std::filesystem::create_directories(assets / folder, ec);
    for (SceneObject* group : groups) {
        // Parts alike in everything but their shape and place, in their order under the group.
        using Key = std::tuple<const rl::Material*, bool, bool, int, std::string>;
        // The map sorts by material address, which can differ from run to run; order keeps the
        // keys as first met, so names and numbering stay the same.
        std::map<Key, std::vector<rl::MeshRenderer*>> alike;
        std::vector<Key> order;
        for (rl::Transform* c : group->transform.Children()) {
            rl::MeshRenderer* r = PlainPart(c->Object(), referenced);
            if (!r) continue;
            Key key{r->sharedMaterials[0].get(), r->castShadows, r->receiveShadows, c->Object().Layer(), c->Object().Tag()};
            if (!alike.count(key)) order.push_back(key);
            alike[key].push_back(r);
        }
        for (const Key& key : order) {
            const std::vector<rl::MeshRenderer*>& parts = alike[key];
            // A part with no match stays as it is and enters neither count.
            if (parts.size() < 2) continue;
            trackbuilder::MeshData fine, coarse;
            bool anyCoarse = false;
            std::string name = parts[0]->Object().Name();
            for (rl::MeshRenderer* r : parts) {
                AppendPosed(fine, *r->mesh, r->GetTransform());
                const rl::Mesh* few = rl::PrimitiveMeshes::Coarse(r->mesh.get());
                anyCoarse = anyCoarse || few;
                // Parts without a few-sided version go in whole, so the coarse mesh still holds
                // all the parts.
                AppendPosed(coarse, few ? *few : *r->mesh, r->GetTransform());
                if (r->Object().Name() != name) name.clear();
            }
            // One name for them all is kept (code finds some parts by name); mixed parts are named by their material.
            if (name.empty()) name = parts[0]->sharedMaterials[0]->name;
            std::string stem = FileSafe(PathOf(*group, root) + "_" + name);
            // Cleaned names can collide, so the second "Fork_Bar" becomes "Fork_Bar_2".
            for (int k = 2; usedFiles.count(stem); ++k) stem = FileSafe(PathOf(*group, root) + "_" + name) + "_" + std::to_string(k);
            usedFiles.insert(stem);
            const std::string asset = folder + "/" + stem + ".obj";
            const std::string comment = "merged still parts of " + root.Name() + ", written by bikebuilder";
            // On failure the original parts stay in place and the error text tells the caller.
            if (!WriteText(assets / asset, trackbuilder::WriteObj(fine, comment), error)) continue;
            if (anyCoarse && !WriteText(assets / (folder + "/" + stem + ".coarse.obj"), trackbuilder::WriteObj(coarse, comment + " (few sides)"), error))
                continue;

            // The vertices are already in the group's space, so the new object keeps its default
            // local pose.
            SceneObject* merged = world.CreateObject(name, &group->transform);
            merged->SetLayer(std::get<3>(key));
            merged->SetTag(std::get<4>(key));
            auto* r = merged->AddComponent<rl::MeshRenderer>();
            r->mesh = std::make_shared<rl::Mesh>(asset);
            r->mesh->vertices = fine.positions;
            r->mesh->normals = fine.normals;
            r->mesh->uv = fine.uvs;
            r->mesh->indices = fine.indices;
            r->mesh->Changed();
            r->SetSharedMaterial(parts[0]->sharedMaterials[0]);
            r->castShadows = std::get<1>(key);
            r->receiveShadows = std::get<2>(key);
            count.partsBefore += int(parts.size());
            ++count.partsAfter;
            // Comes last because the name and material are read from the parts above. Each part
            // belongs to one key, so no later list points at a destroyed one.
            for (rl::MeshRenderer* p : parts) world.DestroyImmediate(&p->Object());
        }
    }
    return count;
}

}  // namespace bikebuilder
