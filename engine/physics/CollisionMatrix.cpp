/*
 * Stores which layers touch as one 32-bit row per layer, and fills it from the project's JSON
 * settings. Rows start full, and loading only clears bits, so a file lists exceptions. Every
 * change goes through SetCollides, which writes both directions and raises the revision, so either
 * layer's row gives the same answer.
 */
#include "engine/physics/CollisionMatrix.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"

namespace rl {

namespace {
// Also guards the shifts below: shifting a 32-bit value by 32 or more is undefined.
bool ValidLayer(int l) { return l >= 0 && l < 32; }
}  // namespace

CollisionMatrix::CollisionMatrix() { rows_.fill(0xFFFFFFFFu); }

bool CollisionMatrix::Collides(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (rows_[a] >> b) & 1u;
}

void CollisionMatrix::SetCollides(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error(Str("Layer collision: layers ", a, " and ", b, " must both be 0..31"));
        return;
    }
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        // Both rows change to stay symmetric: for layers 3 and 5, row 3 loses bit 5 (0xFFFFFFDF)
        // and row 5 loses bit 3 (0xFFFFFFF7).
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
    // Rises on each accepted call, even one that changes no bit, but not on a rejected layer.
    ++revision_;
}

uint32_t CollisionMatrix::MaskFor(int layer) const { return ValidLayer(layer) ? rows_[layer] : 0; }

bool CollisionMatrix::LoadJson(const std::string& text, const std::string& fileName) {
    std::string error;
    std::optional<nlohmann::json> parsed = JsonText::Parse(text, error);
    // A failed parse becomes a null value, which the object check turns away, so both failures
    // share one message.
    nlohmann::json doc = parsed ? std::move(*parsed) : nlohmann::json();
    if (!doc.is_object()) {
        Log::Error(Str("Layer collisions: \"", fileName, "\" is not a JSON object; every layer collides with every layer"));
        return false;
    }
    if (!doc.contains("ignoredCollisions")) return true;
    const auto& list = doc["ignoredCollisions"];
    if (!list.is_array()) {
        Log::Error(Str("Layer collisions: ", fileName, ": ignoredCollisions: expected a list of layer name pairs"));
        return false;
    }
    // Bad pairs are logged and skipped while the others still apply, so a false result can come
    // with a partly applied list.
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& pair = list[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::Error(Str("Layer collisions: ", fileName, ": ignoredCollisions[", i, "]: expected two layer names"));
            ok = false;
            continue;
        }
        int a = LayerNames::Instance().NameToLayer(pair[0].get<std::string>());
        int b = LayerNames::Instance().NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            Log::Error(Str("Layer collisions: ", fileName, ": ignoredCollisions[", i, "]: unknown layer \"",
                           (a < 0 ? pair[0] : pair[1]).get<std::string>(), "\""));
            ok = false;
            continue;
        }
        SetCollides(a, b, false);
    }
    return ok;
}

CollisionMatrix CollisionMatrix::ProjectDefault() {
    // Read once, at the first call. Callers get copies, so changing one affects no other, and
    // later edits to the file are not seen by the running program.
    static const CollisionMatrix project = [] {
        CollisionMatrix m;
        std::string name = (Resources::AssetsRoot() / "ProjectSettings" / "Layers.json").string();
        std::ifstream in(name);
        if (!in) {
            Log::Error(Str("Layer collisions: cannot read \"", name, "\"; every layer collides with every layer"));
            return m;
        }
        std::stringstream s;
        s << in.rdbuf();
        m.LoadJson(s.str(), name);
        return m;
    }();
    return project;
}

}  // namespace rl
