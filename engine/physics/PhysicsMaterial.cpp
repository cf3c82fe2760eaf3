/*
 * Turns JSON into shared surface materials and back, and mixes the values of two materials that
 * touch. One field table serves both directions, for whole files and for inline objects. A
 * material named by path goes through Load and its cache, so colliders naming the same path share
 * one instance while somebody holds it. The codec at the end accepts null, a path or an inline
 * object, and on saving a non-empty asset path wins over the fields.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace rl {

// assetPath is left out of the table, so an inline object never carries it; Load sets it
// separately.
void PhysicsMaterial::Describe(FieldTable<PhysicsMaterial>& f) {
    f.Add("name", &PhysicsMaterial::name)
        .Add("dynamicFriction", &PhysicsMaterial::dynamicFriction)
        .Add("staticFriction", &PhysicsMaterial::staticFriction)
        .Add("bounciness", &PhysicsMaterial::bounciness)
        .Add("frictionCombine", &PhysicsMaterial::frictionCombine)
        .Add("bounceCombine", &PhysicsMaterial::bounceCombine);
}

std::shared_ptr<PhysicsMaterial> PhysicsMaterial::Make(const std::string& name, float dynamicFriction, float staticFriction,
                                                       float bounciness) {
    auto m = std::make_shared<PhysicsMaterial>();
    m->name = name;
    m->dynamicFriction = dynamicFriction;
    m->staticFriction = staticFriction;
    m->bounciness = bounciness;
    return m;
}

namespace {
class PlainReader : public FieldReader {
public:
    Identifiable* Resolve(const Json&) override {
        Error("a physics material holds no references");
        return nullptr;
    }
};
}  // namespace

std::shared_ptr<PhysicsMaterial> PhysicsMaterial::Load(const std::string& assetPath) {
    // Weak entries do not keep a material alive: once its last holder lets go, the next Load reads
    // the file again.
    static std::map<std::string, std::weak_ptr<PhysicsMaterial>> cache;
    if (auto it = cache.find(assetPath); it != cache.end())
        if (auto m = it->second.lock()) return m;
    auto file = Resources::ResolveAsset(assetPath);
    if (!file) {
        Log::Error(Str("Physics material \"", assetPath, "\" not found"));
        return nullptr;
    }
    std::string error;
    std::optional<Json> parsed = JsonText::ReadFile(file->string(), error);
    if (!parsed || !parsed->is_object()) {
        Log::Error(Str("Physics material \"", assetPath, "\": ", parsed ? std::string("not a JSON object") : error));
        return nullptr;
    }
    const Json& doc = *parsed;
    auto m = std::make_shared<PhysicsMaterial>();
    // Set before the fields are read, so a name given in the file can replace it.
    m->name = std::filesystem::path(assetPath).stem().string();
    PlainReader reader;
    RecordFields<PhysicsMaterial>().Load(m.get(), doc, reader);
    // One bad field rejects the whole file, and nothing is cached, so a later call tries again.
    if (reader.Failed()) {
        for (auto& e : reader.Errors()) Log::Error(Str("Physics material \"", assetPath, "\": ", e));
        return nullptr;
    }
    m->assetPath = assetPath;
    cache[assetPath] = m;
    return m;
}

// The larger enum value picks the mode for both sides: 0.6 with Average against 0.5 with Multiply
// gives 0.6 * 0.5 = 0.3.
float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb) {
    switch (std::max(ma, mb)) {
        case PhysicsMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicsMaterialCombine::Minimum: return std::min(a, b);
        case PhysicsMaterialCombine::Multiply: return a * b;
        case PhysicsMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

Json FieldCodec<std::shared_ptr<PhysicsMaterial>>::Save(const std::shared_ptr<PhysicsMaterial>& m, FieldWriter& w) {
    if (!m) return nullptr;
    if (!m->assetPath.empty()) return m->assetPath;
    return RecordFields<PhysicsMaterial>().Save(m.get(), w);
}

void FieldCodec<std::shared_ptr<PhysicsMaterial>>::Load(std::shared_ptr<PhysicsMaterial>& m, const Json& j, FieldReader& r) {
    if (j.is_null()) {
        m.reset();
    } else if (j.is_string()) {
        m = PhysicsMaterial::Load(j.get<std::string>());
        if (!m) r.Error("physics material \"" + j.get<std::string>() + "\" cannot be read");
    } else if (j.is_object()) {
        // An inline object becomes a material of its own with an empty path, so Save writes it
        // inline again.
        auto made = std::make_shared<PhysicsMaterial>();
        RecordFields<PhysicsMaterial>().Load(made.get(), j, r);
        m = made;
    } else {
        r.Error("expected a physics material path or object, found " + detail::KindOf(j));
    }
}

}  // namespace rl
