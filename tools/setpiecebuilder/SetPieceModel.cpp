/*
 * Turns a JSON description into a tree of scene objects, after inlining the model files it names.
 * ExpandModels rewrites the JSON first; BuildSetPiece then drives a Builder through materials,
 * parts, root components and Finish, in that order. Materials has to fill looks_ before Shape
 * looks names up, and Part only queues components in pending_, so that Finish can resolve
 * references against the whole tree. Some errors stop the build at once and others just collect in
 * the caller's error string. Finish succeeds only if that string is empty, so callers must pass it
 * in empty.
 */
#include "tools/setpiecebuilder/SetPieceModel.h"

#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Resources.h"

namespace setpiecebuilder {

using rl::Json;
using rl::SceneObject;

namespace {

// Packs both accepted forms into one RGBA number before splitting it into bytes. out is written
// only on success, so a caller's default survives a bad string.
bool ParseColour(const Json& j, rl::Color& out) {
    if (!j.is_string()) return false;
    const std::string hex = j.get<std::string>();
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    unsigned long v = 0;
    try {
        // stoul throws when it finds no hex digit; the catch turns that into an ordinary false.
        v = std::stoul(hex.substr(1), nullptr, 16);
    } catch (...) {
        return false;
    }
    // Six digits get an opaque alpha appended: "#ff8000" is read as 0xff8000, becomes 0xff8000ff
    // and gives about (1, 0.5, 0, 1).
    if (hex.size() == 7) v = (v << 8) | 0xff;
    out = {float((v >> 24) & 0xff) / 255.f, float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f,
           float(v & 0xff) / 255.f};
    return true;
}

bool ReadVector(const Json& j, const char* key, rl::Vector3& out, std::string& error, const std::string& where) {
    // An absent key counts as success and leaves out alone, so the caller sets the default
    // beforehand, as Part does with a scale of 1, 1, 1.
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error += where + ": \"" + key + "\" must be three numbers\n";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

struct Look {
    std::shared_ptr<rl::Material> day;
    std::shared_ptr<rl::Material> night;  // empty: the part looks the same at night
};

std::shared_ptr<rl::Material> MakeMaterial(const std::string& name, const Json& j, std::string& error) {
    rl::ShaderKind kind = rl::ShaderKind::Lit;
    if (j.contains("shader")) {
        // A shader that is not a string becomes empty text and ends in the unknown-shader branch,
        // where a bare get would throw.
        const std::string s = j["shader"].is_string() ? j["shader"].get<std::string>() : "";
        if (s == "Lit") kind = rl::ShaderKind::Lit;
        else if (s == "LitTransparent") kind = rl::ShaderKind::LitTransparent;
        else if (s == "Unlit") kind = rl::ShaderKind::Unlit;
        else if (s == "UnlitTransparent") kind = rl::ShaderKind::UnlitTransparent;
        else {
            error += "material " + name + ": unknown shader \"" + s + "\"\n";
            return nullptr;
        }
    }
    rl::Color c{1, 1, 1, 1};
    if (j.contains("colour") && !ParseColour(j["colour"], c)) {
        error += "material " + name + ": colour must be \"#rrggbb\" or \"#rrggbbaa\"\n";
        return nullptr;
    }
    auto m = std::make_shared<rl::Material>(name, kind);
    m->SetColor(c);
    if (kind == rl::ShaderKind::Lit || kind == rl::ShaderKind::LitTransparent)
        m->SetFloat("_Glossiness", j.value("gloss", 0.4f));
    if (j.contains("emission")) {
        rl::Color e;
        // Unlike a bad "colour", this still returns a material, so the build goes on and can
        // report more. It fails in the end because Finish finds error not empty.
        if (!ParseColour(j["emission"], e)) error += "material " + name + ": bad emission colour\n";
        else m->SetColor("_EmissionColor", e);
    }
    return m;
}

// Reads references written in descriptions: {"ref": {"part": name[, "component": type]}},
// {"ref": {"template": path}} and the builder's own {"ref": {"built": index}}.
class ModelReader : public rl::FieldReader {
public:
    // Holds references to the root and to the Builder's list, so a reader must not outlive them;
    // Add makes a new one for each component.
    ModelReader(SceneObject& root, const std::vector<rl::Identifiable*>& built) : root_(root), built_(built) {}
    rl::Identifiable* Resolve(const Json& j) override {
        // Takes the reference with or without its "ref" wrapper.
        const Json& r = j.is_object() && j.contains("ref") ? j["ref"] : j;
        if (r.is_object() && r.contains("built")) {
            const size_t k = r["built"].get<size_t>();
            return k < built_.size() ? built_[k] : nullptr;
        }
        if (r.is_object() && r.contains("template") && r["template"].is_string()) {
            SceneObject* t = rl::Resources::LoadTemplate(r["template"].get<std::string>());
            if (!t) Error("no template \"" + r["template"].get<std::string>() + "\" (build it first)");
            return t;
        }
        if (!r.is_object() || !r.contains("part") || !r["part"].is_string()) {
            Error("a reference must name a part: {\"ref\": {\"part\": NAME}}");
            return nullptr;
        }
        const std::string name = r["part"].get<std::string>();
        SceneObject* o = Find(root_, name);
        if (!o) {
            Error("no part \"" + name + "\" in the model");
            return nullptr;
        }
        if (!r.contains("component")) return o;
        const std::string type = r["component"].get<std::string>();
        // Sees only components attached so far: renderers and lights made by Part, and the
        // pending_ entries Finish has already reached. A component that others refer to must
        // therefore come earlier in the queue.
        for (const auto& c : o->Components())
            if (c->Type().name == type) return c.get();
        Error("part \"" + name + "\" has no " + type);
        return nullptr;
    }

private:
    // Depth-first search that starts with the object itself; the first match wins. Copies made by
    // "repeat" are numbered, but their children have the same names in each copy, so such a name
    // yields the child in whichever copy is reached first.
    static SceneObject* Find(SceneObject& o, const std::string& name) {
        if (o.Name() == name) return &o;
        for (rl::Transform* child : o.transform.Children())
            if (SceneObject* f = Find(child->Object(), name)) return f;
        return nullptr;
    }
    SceneObject& root_;
    const std::vector<rl::Identifiable*>& built_;
};

class Builder {
public:
    Builder(rl::World& w, std::string& error, std::string& warnings) : world_(w), error_(error), warnings_(warnings) {}

    bool Materials(const Json& j) {
        if (!j.is_object()) {
            error_ += "\"materials\" must be an object of named looks\n";
            return false;
        }
        for (auto& [name, m] : j.items()) {
            Look look;
            look.day = MakeMaterial(name, m, error_);
            if (m.contains("night")) look.night = MakeMaterial(name + " Night", m["night"], error_);
            // Checked after both looks are made, so that mistakes in the day and the night look
            // are reported together.
            if (!look.day || (m.contains("night") && !look.night)) return false;
            looks_[name] = look;
        }
        return true;
    }

    // One part and its children; repeat makes count copies, each shifted by step.
    bool Part(const Json& p, SceneObject* parent) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
            error_ += "every part needs a \"name\"\n";
            return false;
        }
        const std::string name = p["name"].get<std::string>();
        int count = 1;
        rl::Vector3 step;
        if (p.contains("repeat")) {
            count = p["repeat"].value("count", 1);
            if (count < 1 || count > 500) {
                error_ += name + ": repeat count must be 1..500\n";
                return false;
            }
            if (!ReadVector(p["repeat"], "step", step, error_, name)) return false;
        }
        rl::Vector3 pos, rot, scale{1, 1, 1};
        if (!ReadVector(p, "pos", pos, error_, name) || !ReadVector(p, "rot", rot, error_, name) ||
            !ReadVector(p, "scale", scale, error_, name))
            return false;
        for (int k = 0; k < count; ++k) {
            // A count of 1 keeps the plain name, while three copies of "post" become post0, post1
            // and post2, and references have to use those names.
            SceneObject* o = world_.CreateObject(count > 1 ? name + std::to_string(k) : name, parent ? &parent->transform : nullptr);
            // With pos x at 1 and step x at 2, three copies stand at x 1, 3 and 5. The shift is in
            // the parent's space, so the part's own rotation does not turn the row.
            o->transform.SetLocalPosition(pos + step * float(k));
            o->transform.SetLocalRotation(rl::Quaternion::Euler(rot));
            o->transform.SetLocalScale(scale);
            if (p.contains("tag")) o->SetTag(p["tag"].get<std::string>());
            if (p.contains("active")) o->SetActive(p["active"].get<bool>());
            if (p.contains("shape") && !Shape(p, *o)) return false;
            if (p.contains("light") && !MakeLight(p["light"], *o)) return false;
            // The JSON is copied into the queue because the array being walked is a temporary that
            // is gone after the loop.
            for (const Json& c : p.value("components", Json::array())) pending_.push_back({o, c});
            // Children are built anew for each copy, so nested repeats multiply: 10 copies that
            // each hold a repeat of 20 give 200 children.
            for (const Json& c : p.value("children", Json::array()))
                if (!Part(c, o)) return false;
        }
        return true;
    }

    // The root is created by BuildSetPiece and not by Part, so its components join the queue
    // through here.
    void Components(const Json& list, SceneObject& on) {
        for (const Json& c : list) pending_.push_back({&on, c});
    }

    // Components come last, once every part they may refer to exists.
    bool Finish(SceneObject& root) {
        for (auto& [o, c] : pending_) {
            const std::string type = c.value("type", std::string());
            Add(*o, type, c.value("fields", Json::object()), root);
        }
        // The night look: a day/night switch beside every renderer that has one.
        for (auto& [renderer, look] : nightParts_) {
            // Pushed before the index is taken: the first renderer is {"built": 0}, the next
            // {"built": 1}. An index stays exact where several parts share a name.
            built_.push_back(renderer);
            Json fields{{"matDay", rl::RenderAssets::MaterialToJson(*look.day)},
                        {"matNight", rl::RenderAssets::MaterialToJson(*look.night)},
                        {"rend", {{"ref", {{"built", built_.size() - 1}}}}}};
            Add(renderer->Object(), "MaterialDayNgiht", fields, root);
        }
        // Also false for messages that did not stop the build when they were added, such as a bad
        // emission colour or a field error from Add.
        return error_.empty();
    }

private:
    void Add(SceneObject& o, const std::string& type, const Json& fields, SceneObject& root) {
        const rl::ComponentType* t = rl::ComponentRegistry::Instance().Find(type);
        // A missing type alone does not fail the build, but a field elsewhere that refers to the
        // component left out does, through the error in Resolve.
        if (!t || !t->create) {
            warnings_ += "no component type \"" + type + "\" yet; left out of " + o.Name() + "\n";
            return;
        }
        // Attached before its fields are loaded, so a field may refer to this same component by
        // part and type.
        rl::Component* c = o.AddComponent(t->create());
        ModelReader reader(root, built_);
        t->fields.Load(c, fields, reader);
        for (auto& e : reader.Errors()) error_ += o.Name() + " " + type + ": " + e + "\n";
    }

    bool Shape(const Json& p, SceneObject& o) {
        const std::string shape = p["shape"].is_string() ? p["shape"].get<std::string>() : "";
        auto mesh = rl::PrimitiveMeshes::ByName(shape);
        if (!mesh) {
            error_ += o.Name() + ": unknown shape \"" + shape + "\"\n";
            return false;
        }
        const std::string look = p.value("material", std::string());
        auto it = looks_.find(look);
        if (it == looks_.end()) {
            error_ += o.Name() + ": unknown material \"" + look + "\"\n";
            return false;
        }
        auto* r = o.AddComponent<rl::MeshRenderer>();
        r->mesh = mesh;
        // Each part that names this look is handed the same day material. The night one is only
        // noted here; Finish adds the switch.
        r->SetSharedMaterial(it->second.day);
        r->castShadows = p.value("shadows", true);
        if (it->second.night) nightParts_.push_back({r, it->second});
        return true;
    }

    bool MakeLight(const Json& j, SceneObject& o) {
        auto* l = o.AddComponent<rl::Light>();
        const std::string type = j.value("type", std::string("Point"));
        if (type == "Point") l->type = rl::LightType::Point;
        else if (type == "Spot") l->type = rl::LightType::Spot;
        else {
            error_ += o.Name() + ": a set piece's light is \"Point\" or \"Spot\"\n";
            return false;
        }
        // Without a "colour" the light keeps the one it was created with.
        if (j.contains("colour") && !ParseColour(j["colour"], l->color)) {
            error_ += o.Name() + ": bad light colour\n";
            return false;
        }
        l->intensity = j.value("intensity", 1.0f);
        l->range = j.value("range", 10.0f);
        l->spotAngle = j.value("spotAngle", 30.0f);
        return true;
    }

    rl::World& world_;
    std::string& error_;
    std::string& warnings_;
    std::map<std::string, Look> looks_;
    // This queue and nightParts_ hold plain pointers into the world, so no object or renderer may
    // be destroyed before Finish has run.
    std::vector<std::pair<SceneObject*, Json>> pending_;
    std::vector<std::pair<rl::MeshRenderer*, Look>> nightParts_;
    std::vector<rl::Identifiable*> built_;
};

}  // namespace

SceneObject* BuildSetPiece(rl::World& world, const Json& d, std::string& error, std::string& warnings) {
    if (!d.is_object() || !d.contains("name") || !d["name"].is_string()) {
        error += "a set piece needs a \"name\"\n";
        return nullptr;
    }
    Builder b(world, error, warnings);
    // Materials go first, so a bad look returns before any object is created in the world.
    if (!b.Materials(d.value("materials", Json::object()))) return nullptr;
    SceneObject* root = world.CreateObject(d["name"].get<std::string>());
    if (d.contains("tag")) root->SetTag(d["tag"].get<std::string>());
    for (const Json& p : d.value("parts", Json::array()))
        if (!b.Part(p, root)) return nullptr;
    // Queued after the parts, so the root's components are added after theirs and can refer to
    // them.
    b.Components(d.value("components", Json::array()), *root);
    if (!b.Finish(*root)) return nullptr;
    return root;
}

namespace {
// Edits the parts in place and recurses into children, whether they were written there or came
// from a model.
bool ExpandParts(Json& parts, Json& materials, const std::string& folder, std::string& error, int depth) {
    if (!parts.is_array()) return true;
    for (Json& p : parts) {
        // Passed over without a message; Part rejects the entry later.
        if (!p.is_object()) continue;
        if (p.contains("model")) {
            // Depth grows by one for each level of children. A model that lists itself as a part
            // is read at depths 0 to 16, 17 times, and refused at 17.
            if (depth > 16) {
                error += "models nested too deep (a model that includes itself?)\n";
                return false;
            }
            const std::string name = p["model"].is_string() ? p["model"].get<std::string>() : "";
            std::ifstream in(folder + "/" + name + ".model.json");
            std::stringstream ss;
            ss << in.rdbuf();
            Json m = Json::parse(ss.str(), nullptr, false);
            // Parsing without exceptions gives a discarded value for bad text, so a missing file,
            // broken JSON and a non-object all end here.
            if (!in || m.is_discarded() || !m.is_object()) {
                error += "no readable model \"" + name + "\" in " + folder + "\n";
                return false;
            }
            // Kept in a named copy because items() only refers to its object, which must live as
            // long as the loop.
            const Json looks = m.value("materials", Json::object());
            // The first definition of a name wins: the description's own, then an enclosing
            // model's, then those of the models nested inside it.
            for (auto& [k, v] : looks.items())
                if (!materials.contains(k)) materials[k] = v;
            Json children = m.value("parts", Json::array());
            // The model's parts come first and the part's own children follow them.
            for (const Json& c : p.value("children", Json::array())) children.push_back(c);
            p["children"] = children;
            // Removed so that expanding the same description again would not add the model's parts
            // twice.
            p.erase("model");
        }
        if (p.contains("children") && !ExpandParts(p["children"], materials, folder, error, depth + 1)) return false;
    }
    return true;
}
}  // namespace

bool ExpandModels(Json& d, const std::string& folder, std::string& error) {
    // Not an error here: BuildSetPiece reports a description that is not an object.
    if (!d.is_object()) return true;
    // Must be an empty object even when no model adds to it: the lookup below would otherwise
    // leave a null entry, which Materials rejects.
    if (!d.contains("materials")) d["materials"] = Json::object();
    if (!d.contains("parts")) return true;
    return ExpandParts(d["parts"], d["materials"], folder, error, 0);
}

SceneObject* BuildModel(rl::World& world, const std::string& folder, const std::string& name, std::string& error) {
    // For the name "Lamp" this describes a root "Lamp" with one part "LampModel", and the model's
    // parts become children of that part.
    Json d{{"name", name}, {"parts", Json::array({Json{{"name", name + "Model"}, {"model", name}}})}};
    if (!ExpandModels(d, folder, error)) return nullptr;
    // Stays local, so callers are not told about component types that were left out.
    std::string warnings;
    return BuildSetPiece(world, d, error, warnings);
}

}  // namespace setpiecebuilder
