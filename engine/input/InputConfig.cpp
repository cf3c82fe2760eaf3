/*
 * Turns the text of an input configuration into axis definitions and a few settings. LoadFile
 * reads a size-limited file and hands its text to Parse, which passes each entry of the "axes"
 * list to ParseAxis. Problems are appended to the caller's error list, so one bad axis does not
 * cost the others. Optional fields left out of an entry keep the defaults of AxisDefinition, apart
 * from sensitivity, whose default depends on the source.
 */
#include "engine/input/InputConfig.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/JsonText.h"

namespace rl {

namespace {

using Json = nlohmann::json;

// ParseName casts an index in this table to MouseAxis, so the order must be that of the enum:
// "ScrollWheel" at index 2 becomes MouseAxis(2).
constexpr const char* kMouseAxes[] = {"X", "Y", "ScrollWheel"};
// Same rule as above, for PadAxis.
constexpr const char* kPadAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger", "DPadX", "DPadY"};

// An optional string field; false when present with another type.
bool ReadName(const Json& j, const char* field, std::string& out) {
    auto it = j.find(field);
    // An absent field leaves out alone, so whatever the caller put there acts as the default.
    if (it == j.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

template <size_t N, class E>
bool ParseName(const std::string& text, const char* const (&names)[N], E& out) {
    // Matching is exact and case-sensitive: "leftx" is refused although "LeftX" is known. out is
    // written only on a match.
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            out = E(i);
            return true;
        }
    return false;
}

// Reads one definition; returns false with a reason when the entry is unusable.
bool ParseAxis(const Json& j, AxisDefinition& a, std::string& why) {
    // The comma operator stores the reason in why and then returns false; the other rejections
    // here use the same form.
    if (!j.is_object()) return why = "expected an object", false;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return why = "missing \"name\"", false;
    a.name = j["name"].get<std::string>();
    std::string source = "keys";
    if (!ReadName(j, "source", source)) return why = "\"source\" must be keys, mouse or padAxis", false;
    if (source == "keys") a.source = AxisSource::Keys;
    else if (source == "mouse") a.source = AxisSource::Mouse;
    else if (source == "padAxis") a.source = AxisSource::PadAxis;
    else return why = "unknown source \"" + source + "\" (keys, mouse or padAxis)", false;
    // Has to run before the number fields are read below, or it would overwrite a sensitivity
    // given in the file.
    if (a.source != AxisSource::Keys) a.sensitivity = 1;  // a plain multiplier unless given

    struct KeyField {
        const char* field;
        KeyCode* target;
    } keys[] = {{"negative", &a.negative}, {"positive", &a.positive}, {"altNegative", &a.altNegative}, {"altPositive", &a.altPositive}};
    for (auto& k : keys) {
        if (!j.contains(k.field)) continue;
        const Json& v = j[k.field];
        // An integer is looked up through its decimal text, so 273 arrives as "273" and meets the
        // same range check as a quoted number.
        bool ok = false;
        if (v.is_string()) ok = KeyCodeFromName(v.get<std::string>(), *k.target);
        else if (v.is_number_integer()) ok = KeyCodeFromName(v.dump(), *k.target);
        if (!ok) return why = std::string("\"") + k.field + "\" is not a key: " + v.dump(), false;
    }
    struct FloatField {
        const char* field;
        float* target;
    } floats[] = {{"gravity", &a.gravity}, {"sensitivity", &a.sensitivity}, {"deadZone", &a.deadZone}};
    for (auto& f : floats) {
        if (!j.contains(f.field)) continue;
        if (!JsonText::ReadFloat(j[f.field], *f.target)) return why = std::string("\"") + f.field + "\" must be a number", false;
    }
    struct BoolField {
        const char* field;
        bool* target;
    } bools[] = {{"snap", &a.snap}, {"invert", &a.invert}};
    for (auto& b : bools) {
        if (!j.contains(b.field)) continue;
        if (!j[b.field].is_boolean()) return why = std::string("\"") + b.field + "\" must be true or false", false;
        *b.target = j[b.field].get<bool>();
    }
    if (a.source != AxisSource::Keys) {
        std::string axis;
        // Required for mouse and pad sources: when the field is absent, no table entry matches and
        // the definition is refused.
        if (!ReadName(j, "axis", axis)) return why = "\"axis\" must be an axis name", false;
        bool ok = a.source == AxisSource::Mouse ? ParseName(axis, kMouseAxes, a.mouseAxis) : ParseName(axis, kPadAxes, a.padAxis);
        if (!ok) return why = "unknown axis \"" + axis + "\" for source " + source, false;
    }
    return true;
}

}  // namespace

InputConfig InputConfig::Parse(const std::string& text, std::vector<std::string>& errors) {
    InputConfig config;
    std::string error;
    std::optional<Json> parsed = JsonText::Parse(text, error);
    if (!parsed || !parsed->is_object()) {
        errors.push_back(parsed ? "not a JSON object" : error);
        return config;
    }
    Json& root = *parsed;
    if (!root.contains("axes") || !root["axes"].is_array()) {
        errors.push_back("missing the \"axes\" list");
        return config;
    }
    const Json& axes = root["axes"];
    for (size_t i = 0; i < axes.size(); ++i) {
        // A fresh definition for each entry, so fields filled in before a rejection cannot leak
        // into the next one.
        AxisDefinition a;
        std::string why;
        if (ParseAxis(axes[i], a, why)) config.axes.push_back(std::move(a));
        else errors.push_back("axes[" + std::to_string(i) + "]: " + why);
    }
    if (!ReadName(root, "controllerMappings", config.controllerMappings)) errors.push_back("\"controllerMappings\" must be a file name");
    if (root.contains("tiltDeadZone")) {
        // Read into a local first, so a refused value never reaches the configuration: 0.5 is
        // accepted, while 0.6 leaves the default in place.
        float dz = 0;
        if (!JsonText::ReadFloat(root["tiltDeadZone"], dz) || dz < 0 || dz > 0.5f)
            errors.push_back("\"tiltDeadZone\" must be a number of g from 0 to 0.5; keeping " + std::to_string(config.tiltDeadZone));
        else config.tiltDeadZone = dz;
    }
    return config;
}

InputConfig InputConfig::LoadFile(const std::string& path, std::vector<std::string>& errors) {
    std::string text, error;
    if (!BoundedFile::Read(path, text, error, kMaxFileBytes)) {
        errors.push_back("cannot read " + path + ": " + error);
        return {};
    }
    return Parse(text, errors);
}

}  // namespace rl
