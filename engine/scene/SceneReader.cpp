/*
 * Builds objects in a world from a JSON document in two passes. The first walks the tree, creates
 * objects and components, notes their ids and puts component fields aside; the second loads those
 * fields, when all ids are known and references can point forwards as well as back. Mistakes are
 * collected with their JSON path and reading goes on, so one attempt can report many. If there was
 * even one, Build destroys the roots it made and returns just the errors; adopting the result is
 * left to the caller.
 */
#include "engine/scene/SceneReader.h"

#include "engine/scene/Resources.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/LayerNames.h"

namespace rl {

namespace {

// Keeps the reader's JSON path and our saved copy of it in step.
class PathPart {
public:
    // Enters one step of the path for the lifetime of the object. The destructor leaves it again
    // on early returns too, so messages after a nested value carry the right path.
    PathPart(FieldReader& r, std::vector<std::string>& mirror, std::string part) : r_(r), mirror_(mirror) {
        r_.Push(part);
        mirror_.push_back(std::move(part));
    }
    ~PathPart() {
        r_.Pop();
        mirror_.pop_back();
    }
    // A copy would pop the same step twice.
    PathPart(const PathPart&) = delete;
    PathPart& operator=(const PathPart&) = delete;

private:
    // The reader's own path is used for messages; the mirror is what ReadComponent copies when it
    // puts fields aside for later.
    FieldReader& r_;
    std::vector<std::string>& mirror_;
};

std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

constexpr double kFarthest = 100000;  // metres

}  // namespace

std::optional<Json> SceneReader::Parse(const std::string& text, std::string& error) {
    return JsonText::Parse(text, error);
}

// The document must stay alive during the whole call, since postponed fields are kept as pointers
// into it.
SceneFile::LoadResult SceneReader::Build(World& world, const Json& doc, const std::string& sourceName, bool isTemplate) {
    SceneFile::LoadResult result;
    SceneReader r(world);
    std::vector<SceneObject*> roots;

    // Must be paired with the release below; there is no return between the two, and a new one
    // would leave the world held.
    world.HoldLifecycle();
    if (!doc.is_object()) {
        r.Error("expected a JSON object, found " + detail::KindOf(doc));
    } else {
        const char* mainKey = isTemplate ? "root" : "objects";
        // Unknown keys are reported first. A template file that has "objects" in place of "root"
        // gets two messages: the unknown key and the missing one.
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            if (key == mainKey || (!isTemplate && key == "settings")) continue;
            PathPart p(r, r.path_, key);
            r.Error(Str("unknown key \"", key, "\", expected \"", mainKey, "\"", isTemplate ? "" : " or \"settings\""));
        }
        if (!doc.contains(mainKey)) {
            r.Error(Str("missing \"", mainKey, "\""));
        } else if (isTemplate) {
            PathPart p(r, r.path_, "root");
            // Null comes back for a value that is not an object; its error is already recorded, so
            // leaving it out of roots hides nothing.
            if (SceneObject* o = r.ReadObject(doc["root"], nullptr)) roots.push_back(o);
        } else {
            const Json& objects = doc["objects"];
            {
                PathPart p(r, r.path_, "objects");
                if (!objects.is_array()) r.Error("expected a list of objects, found " + detail::KindOf(objects));
                else
                    for (size_t i = 0; i < objects.size(); ++i) {
                        PathPart pi(r, r.path_, Index(i));
                        if (SceneObject* o = r.ReadObject(objects[i], nullptr)) roots.push_back(o);
                    }
            }
            // Settings are optional and belong to scenes; in a template the key has already been
            // reported as unknown.
            if (doc.contains("settings")) {
                PathPart ps(r, r.path_, "settings");
                r.ReadSettings(doc["settings"]);
            }
        }
        // Runs even if the first pass found errors, so that mistakes in fields are reported in the
        // same attempt.
        r.ReadAllFields();
    }
    world.ReleaseLifecycle();

    for (const std::string& e : r.Errors()) result.errors.push_back(sourceName + ": " + e);
    if (!result.ok()) {
        // Nothing half-built stays behind; no component of it ever got a call.
        for (SceneObject* o : roots) world.DestroyImmediate(o);
        return result;
    }
    // Applied after the error check, so a broken file does not change the world's physics step.
    // The value is above 0 just when the settings gave a valid one.
    if (r.fixedDelta_ > 0) world.time.SetFixedDelta(r.fixedDelta_);
    result.roots = std::move(roots);
    return result;
}

void SceneReader::ReadSettings(const Json& settings) {
    if (!settings.is_object()) {
        Error("expected an object, found " + detail::KindOf(settings));
        return;
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        PathPart p(*this, path_, it.key());
        if (it.key() == "fixedDeltaTime") {
            float step = 0;
            FieldCodec<float>::Load(step, it.value(), *this);
            // A step of a second or more leaves nothing to simulate a race with.
            if (step > 0 && step < 1) fixedDelta_ = step;
            else if (it.value().is_number()) Error("expected a physics step of more than 0 and less than 1 second");
        } else {
            Error(Str("unknown setting \"", it.key(), "\", expected \"fixedDeltaTime\""));
        }
    }
}

SceneObject* SceneReader::ReadObject(const Json& j, Transform* parent) {
    if (!j.is_object()) {
        Error("expected an object, found " + detail::KindOf(j));
        return nullptr;
    }
    // Used when the object has no "name"; the name is needed before the loop because CreateObject
    // takes it.
    std::string name = "Object";
    if (auto it = j.find("name"); it != j.end()) {
        PathPart p(*this, path_, "name");
        FieldCodec<std::string>::Load(name, *it, *this);
    }
    // From here on the object exists in the world even if its properties are wrong. It hangs below
    // its parent or is returned as a root, which is how Build can remove it after an error.
    SceneObject* obj = world_.CreateObject(name, parent);
    // A fixed order, not the document's: components are made before the children's, so creation
    // order (and with it first-frame order and find order) follows the hierarchy.
    static const char* const kOrder[] = {"id", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};
    // For a file that lists "children" before "components", the components are still made first.
    // "active" is likewise applied before any component is added.
    for (const char* key : kOrder) {
        if (auto it = j.find(key); it != j.end()) {
            PathPart p(*this, path_, key);
            ReadProperty(*obj, key, *it);
        }
    }
    // What is left is unknown to ReadProperty, which reports it; this loop exists so that misspelt
    // keys are not passed over in silence.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "name" || std::find(std::begin(kOrder), std::end(kOrder), it.key()) != std::end(kOrder)) continue;
        PathPart p(*this, path_, it.key());
        ReadProperty(*obj, it.key(), it.value());
    }
    return obj;
}

void SceneReader::ReadProperty(SceneObject& obj, const std::string& key, const Json& value) {
    if (key == "id") {
        RegisterId(value, &obj);
    } else if (key == "tag") {
        // Starts from the object's present value, as do position, rotation and scale below, so
        // whatever the codec leaves untouched keeps that value.
        std::string tag = obj.Tag();
        FieldCodec<std::string>::Load(tag, value, *this);
        obj.SetTag(tag);
    } else if (key == "layer") {
        if (value.is_string()) {
            int layer = LayerNames::Instance().NameToLayer(value.get<std::string>());
            if (layer < 0) Error("unknown layer name \"" + value.get<std::string>() + "\"");
            else obj.SetLayer(layer);
        } else if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() < LayerNames::kCount) {
            obj.SetLayer(value.get<int>());
        } else {
            Error("expected a layer name or an index 0..31, found " + (value.is_number() ? value.dump() : detail::KindOf(value)));
        }
    } else if (key == "active") {
        bool active = true;
        FieldCodec<bool>::Load(active, value, *this);
        obj.SetActive(active);
    } else if (key == "position") {
        // Nothing of a game world lies 100 km out; such a value is damage (and breaks the physics).
        if (!detail::NumbersWithin(value, -kFarthest, kFarthest)) return Error(detail::OutsideMessage(value, -kFarthest, kFarthest));
        Vector3 v = obj.transform.LocalPosition();
        FieldCodec<Vector3>::Load(v, value, *this);
        obj.transform.SetLocalPosition(v);
    } else if (key == "rotation") {
        Quaternion q = obj.transform.LocalRotation();
        FieldCodec<Quaternion>::Load(q, value, *this);
        obj.transform.SetLocalRotation(q);
    } else if (key == "scale") {
        Vector3 v = obj.transform.LocalScale();
        FieldCodec<Vector3>::Load(v, value, *this);
        obj.transform.SetLocalScale(v);
    } else if (key == "components") {
        ReadComponents(obj, value);
    } else if (key == "children") {
        if (!value.is_array()) {
            Error("expected a list of objects, found " + detail::KindOf(value));
            return;
        }
        for (size_t i = 0; i < value.size(); ++i) {
            PathPart p(*this, path_, Index(i));
            // The returned pointer is not needed: the child is attached through its parent's
            // transform, and a failed child has already recorded its error.
            ReadObject(value[i], &obj.transform);
        }
    } else {
        Error("unknown key \"" + key +
              "\", expected one of: id, name, tag, layer, active, position, rotation, scale, components, children");
    }
}

void SceneReader::ReadComponents(SceneObject& obj, const Json& list) {
    if (!list.is_array()) {
        Error("expected a list of components, found " + detail::KindOf(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        PathPart p(*this, path_, Index(i));
        ReadComponent(obj, list[i]);
    }
}

// Creates the component at once but leaves its "fields" for ReadAllFields. "type" is looked up
// ahead of the other keys, since without it there is nothing to set them on.
void SceneReader::ReadComponent(SceneObject& obj, const Json& j) {
    if (!j.is_object()) {
        Error("expected a component object, found " + detail::KindOf(j));
        return;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
        PathPart p(*this, path_, "type");
        Error("expected a component type name, found " + (typeIt == j.end() ? std::string("nothing") : detail::KindOf(*typeIt)));
        return;
    }
    const std::string typeName = typeIt->get<std::string>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    // A type can be registered without a create function; it is known, but a file may not make
    // one, and the message tells the two cases apart.
    if (!type || !type->create) {
        PathPart p(*this, path_, "type");
        Error(type ? "component type \"" + typeName + "\" cannot be created from a file"
                   : "unknown component type \"" + typeName + "\"");
        return;
    }
    Component* c = obj.AddComponent(type->create());
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        PathPart p(*this, path_, key);
        if (key == "id") {
            RegisterId(it.value(), c);
        } else if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Load(enabled, it.value(), *this);
            c->SetEnabled(enabled);
        } else if (key == "fields") {
            // A field may refer to an id that comes later in the file, so loading now would report
            // good references as dangling. The current path, such as objects, [0], components,
            // [1], fields, is copied along because it will have been left by then.
            if (!it.value().is_object()) Error("expected an object of field values, found " + detail::KindOf(it.value()));
            else pending_.push_back({c, type, &it.value(), path_});
        } else {
            Error("unknown key \"" + key + "\", expected one of: type, id, enabled, fields");
        }
    }
}

// Objects and components share one set of ids, so an object and a component both numbered 7 clash.
// An id is optional; without one the target cannot be referred to from the file.
void SceneReader::RegisterId(const Json& id, Identifiable* target) {
    if (!id.is_number_integer()) {
        Error("expected an integer id, found " + detail::KindOf(id));
        return;
    }
    long long n = id.get<long long>();
    // emplace keeps the first owner when the id is taken, and the error makes the whole load fail.
    if (!ids_.emplace(n, target).second) Error(Str("id ", n, " is used twice in this file"));
}

// Second pass, to be run after all objects have been read, when ids_ is complete.
void SceneReader::ReadAllFields() {
    for (PendingFields& p : pending_) {
        // Enters the saved path again so that a bad field is reported at its place in the
        // document. The pops below must match it in number, or the next component's messages would
        // start with a leftover path.
        for (const std::string& part : p.path) Push(part);
        p.type->fields.Load(p.component, *p.fields, *this);
        for (size_t i = 0; i < p.path.size(); ++i) Pop();
    }
}

// Turns a reference value into its target. Null means either an empty reference or a failure; the
// two differ in that a failure has recorded an error.
Identifiable* SceneReader::Resolve(const Json& v) {
    if (!v.is_object() || v.size() != 1 || !v.contains("ref")) {
        Error("expected a reference {\"ref\": id} or null, found " + detail::KindOf(v));
        return nullptr;
    }
    const Json& id = v["ref"];
    if (id.is_null()) return nullptr;  // written for a target outside the saved hierarchy
    // {"ref": {"template": "OpponentVehicles/Falcon600"}}: the root of a template resource.
    if (id.is_object() && id.size() == 1 && id.contains("template") && id["template"].is_string()) {
        // The target is the shared root in the template world, not a copy in this one, and needs
        // no id in this file. Loading it here also puts it in the cache of Resources.
        SceneObject* root = Resources::LoadTemplate(id["template"].get<std::string>());
        if (!root) Error("template \"" + id["template"].get<std::string>() + "\" could not be loaded");
        return root;
    }
    if (!id.is_number_integer()) {
        Error("expected a reference {\"ref\": id} or null, found {\"ref\": " + detail::KindOf(id) + "}");
        return nullptr;
    }
    // An object without an id, or an id from another file, is not found here.
    auto it = ids_.find(id.get<long long>());
    if (it == ids_.end()) {
        Error(Str("dangling reference: no object or component has id ", id.get<long long>(), " in this file"));
        return nullptr;
    }
    return it->second;
}

}  // namespace rl
