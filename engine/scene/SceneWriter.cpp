/*
 * Turns live object trees into scene JSON in two passes. The constructor numbers the objects and
 * live components under the given roots, then Object writes a tree recursively, and saving a
 * component's fields gets this writer passed in so that IdOf can turn references into those
 * numbers. A tree must therefore lie under the roots and gain no objects or components between the
 * two passes.
 */
#include "engine/scene/SceneWriter.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"

namespace rl {

SceneWriter::SceneWriter(const std::vector<const SceneObject*>& roots) {
    for (const SceneObject* r : roots) AssignIds(*r);
}

void SceneWriter::AssignIds(const SceneObject& obj) {
    // Numbering is depth first from 1: a root with two components takes 1, 2 and 3, and its first
    // child takes 4.
    ids_[&obj] = next_++;
    for (auto& c : obj.Components())
        if (!c->IsDestroyed()) ids_[c.get()] = next_++;
    for (Transform* child : obj.transform.Children()) AssignIds(child->Object());
}

Json SceneWriter::IdOf(const Identifiable* target) {
    auto it = ids_.find(target);
    if (it != ids_.end()) return it->second;
    if (auto path = Resources::TemplatePathOf(dynamic_cast<const SceneObject*>(target))) return Json{{"template", *path}};
    Log::Warning("Scene save: a reference points outside the saved objects; it is written as empty");
    return nullptr;
}

Json SceneWriter::Object(const SceneObject& obj) {
    Json j = Json::object();
    // at() throws for an object that was not numbered, such as a child attached after
    // construction.
    j["id"] = ids_.at(&obj);
    j["name"] = obj.Name();
    j["tag"] = obj.Tag();
    std::string layerName = LayerNames::Instance().LayerToName(obj.Layer());
    j["layer"] = layerName.empty() ? Json(obj.Layer()) : Json(layerName);
    j["active"] = obj.ActiveSelf();
    const Vector3& p = obj.transform.LocalPosition();
    const Quaternion& q = obj.transform.LocalRotation();
    const Vector3& s = obj.transform.LocalScale();
    j["position"] = Json::array({p.x, p.y, p.z});
    j["rotation"] = Json::array({q.x, q.y, q.z, q.w});
    j["scale"] = Json::array({s.x, s.y, s.z});
    Json components = Json::array();
    for (auto& c : obj.Components()) {
        // This must skip the same components as AssignIds, since a destroyed one has no id and
        // at() below would throw.
        if (c->IsDestroyed()) continue;
        const ComponentType& type = c->Type();
        components.push_back(Json{{"type", type.name},
                                  {"id", ids_.at(c.get())},
                                  {"enabled", c->Enabled()},
                                  {"fields", type.fields.Save(c.get(), *this)}});
    }
    j["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : obj.transform.Children()) children.push_back(Object(child->Object()));
    j["children"] = std::move(children);
    return j;
}

}  // namespace rl
