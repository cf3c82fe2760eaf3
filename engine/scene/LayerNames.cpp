/*
 * Maps layer names to indices and back through a fixed table, and builds bit masks from names.
 * Load starts from the built-in names and adds the file's entries through SetName, which keeps
 * each non-empty name on a single index. Instance loads the project's file once, on first use; if
 * that fails, the built-in names remain.
 */
#include "engine/scene/LayerNames.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace rl {

LayerNames& LayerNames::Instance() {
    static LayerNames names = [] {
        LayerNames n;
        n.Load(Resources::AssetsRoot() / "ProjectSettings" / "Layers.json");
        return n;
    }();
    return names;
}

LayerNames::LayerNames() { Reset(); }

void LayerNames::Reset() {
    // Clearing first drops project names; indices 3, 6, 7 and everything above stay unnamed.
    names_ = {};
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

bool LayerNames::Load(const std::filesystem::path& file) {
    Reset();
    std::string error;
    std::optional<nlohmann::json> parsed = JsonText::ReadFile(file.string(), error);
    if (!parsed) {
        Log::Error(Str("Layer names: \"", file.string(), "\": ", error, "; only the built-in layers are known"));
        return false;
    }
    nlohmann::json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
        Log::Error(Str("Layer names: \"", file.string(), "\" is not a JSON object with a \"layers\" object of name: index"));
        return false;
    }
    bool ok = true;
    for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it) {
        // The range is checked as long long before narrowing to int, where 4294967304 could
        // otherwise turn into layer 8.
        if (!it.value().is_number_integer() || it.value().get<long long>() < 0 || it.value().get<long long>() >= kCount) {
            Log::Error(Str("Layer names: ", file.string(), ": layers.", it.key(), ": expected a layer index, found ", it.value().dump()));
            // A bad entry is skipped and the rest still load, so a false result can leave some
            // project names in place.
            ok = false;
            continue;
        }
        int index = it.value().get<int>();
        if (index >= 0 && index < kCount && names_[index] == it.key()) continue;  // a built-in restated
        // SetName stands left of && so that it still runs after an earlier entry has failed. It
        // may also replace a built-in name, as "Ground": 0 would.
        ok = SetName(index, it.key()) && ok;
    }
    return ok;
}

bool LayerNames::SetName(int index, const std::string& name) {
    if (index < 0 || index >= kCount) {
        Log::Error(Str("Layer \"", name, "\": index ", index, " is outside 0..31"));
        return false;
    }
    // An empty name clears the slot and skips the duplicate check, since many layers may be
    // unnamed.
    if (name.empty()) {
        names_[index].clear();
        return true;
    }
    // Refusing a name held by another index keeps NameToLayer's first match the only one.
    int existing = NameToLayer(name);
    if (existing >= 0 && existing != index) {
        Log::Error(Str("Layer name \"", name, "\" is already layer ", existing, "; not also ", index));
        return false;
    }
    names_[index] = name;
    return true;
}

int LayerNames::NameToLayer(const std::string& name) const {
    // Without this check an empty name would match the first unnamed layer, index 3 in the
    // built-in table.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

std::string LayerNames::LayerToName(int index) const {
    return index >= 0 && index < kCount ? names_[index] : std::string();
}

unsigned LayerNames::Mask(std::initializer_list<std::string> names) const {
    // Each name sets the bit of its index: "Default" and "Water" give 1 + 16 = 17. The result is 0
    // when no name is known.
    unsigned mask = 0;
    for (const std::string& n : names) {
        int i = NameToLayer(n);
        if (i < 0) Log::Error(Str("Layer mask: unknown layer name \"", n, "\""));
        else mask |= 1u << i;
    }
    return mask;
}

}  // namespace rl
