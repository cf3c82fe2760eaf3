/*
 * Loads fields from JSON and turns mistakes into messages that carry the path to the bad value.
 * FieldList::Load matches keys to fields and hands each value to that field's loader. The colour
 * and curve codecs share ReadFloatArray for checking numbers, and change their target only once
 * the whole value has been accepted.
 */
#include "engine/core/Field.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace rl {

void FieldReader::Error(const std::string& message) { errors_.push_back(Path() + ": " + message); }

// List indexes join without a dot: "keys" then "[2]" gives "keys[2]", while "a" then "b" gives
// "a.b".
std::string FieldReader::Path() const {
    std::string p;
    for (auto& part : path_) {
        if (!p.empty() && part[0] != '[') p += '.';
        p += part;
    }
    return p.empty() ? "(root)" : p;
}

// Walks the JSON rather than the field list, so fields the file leaves out keep their current
// values. An unknown key is reported and loading goes on. j must be an object, since key() throws
// on list iterators.
void FieldList::Load(void* owner, const Json& j, FieldReader& r) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = Find(it.key());
        // Pushed before the lookup so that errors, including the unknown-key one, name this key;
        // the Pop below must match it.
        r.Push(it.key());
        if (!f) r.Error("unknown field \"" + it.key() + "\"");
        else f->load(owner, it.value(), r);
        r.Pop();
    }
}

namespace detail {

std::string KindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list of " + std::to_string(j.size());
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Checks numbers at any depth, bounds included: [1, [2, 9]] fails for 0 .. 5 because of the 9.
// Strings, bools, nulls and empty lists pass.
bool NumbersWithin(const Json& j, double lo, double hi) {
    if (j.is_number()) {
        double d = j.get<double>();
        return d >= lo && d <= hi;
    }
    if (j.is_array() || j.is_object()) {
        for (const Json& e : j)
            if (!NumbersWithin(e, lo, hi)) return false;
    }
    return true;
}

std::string OutsideMessage(const Json& j, double lo, double hi) {
    // The replace handler keeps dump from throwing on invalid UTF-8 while an error is being
    // reported.
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    std::ostringstream range;
    range << lo << " .. " << hi;
    return "value " + text + " is outside " + range.str() + "; a race cannot run with it";
}

// Fills out as it goes, so after a failure the earlier elements may already be overwritten. The
// codecs below therefore pass a local buffer and copy it only on success.
bool ReadFloatArray(const Json& j, float* out, size_t n, FieldReader& r, const char* what) {
    if (!j.is_array() || j.size() != n) {
        r.Error(std::string("expected ") + what + ", found " + KindOf(j));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            r.Error(std::string("expected ") + what + ", found " + KindOf(j[i]) + " at [" + std::to_string(i) + "]");
            return false;
        }
        double d = j[i].get<double>();
        // Tested as a double, before narrowing: 1e39 is finite here but too large for a float.
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
            r.Error(std::string("number ") + j[i].dump() + " is out of range at [" + std::to_string(i) + "]");
            return false;
        }
        out[i] = float(d);
    }
    return true;
}

}  // namespace detail

void FieldCodec<Color>::Load(Color& c, const Json& j, FieldReader& r) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Six digits get an opaque alpha: "#ff8000" becomes 0xff8000ff, which unpacks to
                // about 1, 0.502, 0, 1.
                if (s.size() == 7) v = (v << 8) | 0xff;
                c = {float((v >> 24) & 0xff) / 255.f, float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f,
                     float(v & 0xff) / 255.f};
                return;
            }
        }
        r.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        return;
    }
    float f[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
        if (detail::ReadFloatArray(j, f, 3, r, "a colour [r, g, b]")) c = {f[0], f[1], f[2], 1};
    } else if (detail::ReadFloatArray(j, f, 4, r, "a colour [r, g, b, a]")) {
        c = {f[0], f[1], f[2], f[3]};
    }
}

Json FieldCodec<Curve>::Save(const Curve& c, FieldWriter&) {
    Json j = Json::array();
    // Always writes all four numbers, which Load accepts as the long key form.
    for (auto& k : c.keys) j.push_back(Json::array({k.time, k.value, k.inSlope, k.outSlope}));
    return j;
}

void FieldCodec<Curve>::Load(Curve& c, const Json& j, FieldReader& r) {
    if (!j.is_array()) {
        r.Error("expected a curve (a list of [time, value, inSlope, outSlope]), found " + detail::KindOf(j));
        return;
    }
    // Keys gather in a separate curve, so one bad key leaves c as it was.
    Curve out;
    for (size_t i = 0; i < j.size(); ++i) {
        float f[4] = {0, 0, 0, 0};
        r.Push("[" + std::to_string(i) + "]");
        // A two-number key keeps zero slopes: [0.5, 2] loads as 0.5, 2, 0, 0.
        bool ok = j[i].is_array() && j[i].size() == 2 ? detail::ReadFloatArray(j[i], f, 2, r, "a key [time, value]")
                                                      : detail::ReadFloatArray(j[i], f, 4, r, "a key [time, value, inSlope, outSlope]");
        // Popped before the early return, so the reader's path stays balanced on failure too.
        r.Pop();
        if (!ok) return;
        out.keys.push_back({f[0], f[1], f[2], f[3]});
    }
    c = std::move(out);
}

}  // namespace rl
