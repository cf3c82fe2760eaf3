/*
 * Turns the JSON text in a description's setPieces into scene objects under a given parent: tagged
 * trigger boxes across the road, then spawners carrying a component looked up by type name.
 * Positions come from the finished TrackGeometry, so its route nodes, finish line and named spots
 * must be filled in before the call. A lap fraction goes through RoadAt to become a point and a
 * heading, while a named spot brings its own. A faulty entry adds a line to the error text and is
 * skipped, and the loop carries on with the next.
 */
#include "tools/trackbuilder/SetPieceEvents.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonText.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "tools/trackbuilder/TrackDescription.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

using rl::Json;
using rl::Quaternion;
using rl::SceneObject;
using rl::Vector3;

namespace {

// Template references by resource path; nothing else may be referenced from a track description.
struct TemplateRefs : rl::FieldReader {
    rl::Identifiable* Resolve(const Json& j) override {
        const Json& r = j.contains("ref") ? j["ref"] : j;
        // Both the wrapped form {"ref": {"template": ...}} and the bare {"template": ...} get
        // through, since an object without "ref" is read as the reference itself.
        if (!r.is_object() || !r.contains("template") || !r["template"].is_string()) {
            Error("a spawner refers only to templates: {\"ref\": {\"template\": \"SetPieces/Name\"}}");
            return nullptr;
        }
        SceneObject* t = rl::Resources::LoadTemplate(r["template"].get<std::string>());
        if (!t) Error("no template \"" + r["template"].get<std::string>() + "\" (run the set-piece builder first)");
        return t;
    }
};

struct RoadPoint {
    Vector3 position;  // on the road's centre
    float yaw = 0;     // heading of the road, degrees
};

// Along the route nodes (every few metres of the lap), between the two around lap fraction f.
RoadPoint RoadAt(const TrackGeometry& g, float f) {
    // Dropping the whole laps lets fractions outside 0 to 1 wrap: 1.25 and -0.75 both become 0.25.
    const auto& n = g.routeNodes;
    f -= std::floor(f);
    size_t i = 0;
    while (i + 1 < n.size() && n[i + 1].lapFraction <= f) ++i;
    const Placement& a = n[i];
    // After the last node the modulo leads back to the first, which closes the lap.
    const Placement& b = n[(i + 1) % n.size()];
    float span = b.lapFraction - a.lapFraction;
    // On the closing segment the fractions fall instead of rising, so a whole lap is added. From
    // 0.98 to 0 the span is -0.98 + 1 = 0.02, and f = 0.99 then gives t = 0.01 / 0.02, halfway.
    if (span <= 0) span += 1;
    float t = f - a.lapFraction;
    if (t < 0) t += 1;
    t = span > 0 ? std::min(1.0f, t / span) : 0;
    RoadPoint p;
    p.position = a.position + (b.position - a.position) * t - Vector3{0, 0.5f, 0};
    Vector3 d = b.position - a.position;
    // With x as the first argument the angle is measured from +z towards +x: a segment along +z
    // gives 0 and one along +x gives 90. Heading and RightOf start from the same axes, so they
    // must change together with this.
    p.yaw = std::atan2(d.x, d.z) * 180.0f / float(M_PI);
    return p;
}

Vector3 Heading(float yaw) { return Quaternion::Euler(0, yaw, 0) * Vector3{0, 0, 1}; }
Vector3 RightOf(float yaw) { return Quaternion::Euler(0, yaw, 0) * Vector3{1, 0, 0}; }

}  // namespace

void AddSetPieceEvents(rl::World& world, SceneObject& parent, const TrackDescription& d, const TrackGeometry& g,
                       std::string& error) {
    // Empty text means the track has no set pieces and is no error. RoadAt reads node 0
    // unconditionally and needs a second node for a direction, hence the minimum of two.
    if (d.setPieces.empty() || g.routeNodes.size() < 2) return;
    std::string parseError;
    std::optional<Json> parsed = rl::JsonText::Parse(d.setPieces, parseError);
    if (!parsed || !parsed->is_object()) {
        error += "setPieces: " + parseError + "\n";
        return;
    }
    const Json& sp = *parsed;
    // A negative lookup result becomes layer 0, so SetLayer is not handed a negative index.
    const int ignoreRaycast = std::max(0, rl::LayerNames::Instance().NameToLayer("Ignore Raycast"));
    for (const Json& z : sp.value("zones", Json::array())) {
        if (!z.contains("tag") || !z["tag"].is_string() || !z.contains("at") || !z["at"].is_number()) {
            error += "setPieces.zones: every zone needs a \"tag\" and a lap fraction \"at\"\n";
            continue;
        }
        RoadPoint p = RoadAt(g, z["at"].get<float>());
        SceneObject* o = world.CreateObject("SetPieceZone", &parent.transform);
        o->SetTag(z["tag"].get<std::string>());
        o->SetLayer(ignoreRaycast);
        // The lift of 3 is half the box's height of 6, so the volume stands on the road instead of
        // being half sunk in it.
        o->transform.SetPosition(p.position + Vector3{0, 3, 0});
        o->transform.SetRotation(Quaternion::Euler(0, p.yaw, 0));
        auto* box = o->AddComponent<rl::BoxCollider>();
        // The box is as wide as the finish line, and its thin side of 3 lies along the road
        // because the object is turned to the road's yaw.
        box->size = {g.finishLine.size.x, 6, 3};
        box->isTrigger = true;
    }
    for (const Json& s : sp.value("spawners", Json::array())) {
        const std::string type = s.value("type", std::string());
        const rl::ComponentType* t = rl::ComponentRegistry::Instance().Find(type);
        // A registered type without a create function cannot be instantiated, so it is reported
        // just like an unknown name.
        if (!t || !t->create) {
            error += "setPieces.spawners: no component type \"" + type + "\"\n";
            continue;
        }
        Vector3 at;
        float yaw = 0;
        if (s.contains("spot")) {
            const std::string name = s["spot"].get<std::string>();
            const Placement* spot = nullptr;
            // The search runs to the end, so if two spots share a name the later one is used.
            for (const Placement& p : g.setPieceSpots)
                if (p.name == name) spot = &p;
            if (!spot) {
                error += "setPieces.spawners: this track has no set-piece spot \"" + name + "\"\n";
                continue;
            }
            yaw = spot->yaw;
            // "along" scales with the spot's length but "across" is in metres: on a spot 200 long,
            // -0.45 lands 90 behind the centre.
            at = spot->position + Heading(yaw) * (s.value("along", 0.0f) * spot->size.z) + RightOf(yaw) * s.value("across", 0.0f);
        } else if (s.contains("lap")) {
            RoadPoint p = RoadAt(g, s["lap"].get<float>());
            yaw = p.yaw;
            const float side = s.value("side", std::string("right")) == "left" ? -1.0f : 1.0f;
            // The offset counts from the centre of the road, not its edge. A side other than
            // "left" counts as right.
            at = p.position + RightOf(yaw) * (side * s.value("offset", 0.0f));
        } else {
            error += "setPieces.spawners: a spawner stands on a \"spot\" or beside the road at a \"lap\" fraction\n";
            continue;
        }
        at.y += s.value("height", 0.0f);
        // The turn is added after the position is worked out, so it rotates the spawner without
        // moving it.
        yaw += s.value("turn", 0.0f);
        SceneObject* o = world.CreateObject("SetPieceSpawner", &parent.transform);
        o->transform.SetPosition(at);
        o->transform.SetRotation(Quaternion::Euler(0, yaw, 0));
        rl::Component* c = o->AddComponent(t->create());
        // A new reader for each spawner keeps one spawner's errors from being reported again under
        // the next.
        TemplateRefs reader;
        t->fields.Load(c, s.value("fields", Json::object()), reader);
        // Field errors are reported, but the spawner stays in the world with its component.
        for (auto& e : reader.Errors()) error += "setPieces " + type + ": " + e + "\n";
    }
}

}  // namespace trackbuilder
