/*
 * Describes the fields of components and records at run time, so that generic code can save them
 * as JSON, load them and copy them between objects. A Describe function fills a FieldList through
 * FieldTable, where Add picks the FieldCodec for the member's type and wraps it in three
 * type-erased functions. Save, Load and Copy on the list then apply those functions to an object
 * passed as void*. Lists and records nest by calling the codecs of their elements. The reader,
 * writer and remapper travel along to supply what a lone value cannot know: the error path and
 * what a reference stands for.
 */
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace rl {

using Json = nlohmann::json;
class Component;
class SceneObject;

// A path to an asset, relative to the assets root ("Sounds/click.wav").
struct AssetPath {
    std::string path;
    bool operator==(const AssetPath&) const = default;
    bool Empty() const { return path.empty(); }
};

// Reading field values from a file: errors carry the JSON path; references resolve through the
// file's local ids.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Resolves a reference value ({"ref": id}); nullptr with an error when it dangles.
    virtual Identifiable* Resolve(const Json& refValue) = 0;
    void Error(const std::string& message);
    // Push and Pop go in pairs around the reading of one nested value, as the list codec does for
    // its elements. Pop on an empty path is undefined behaviour.
    void Push(const std::string& part) { path_.push_back(part); }
    void Pop() { path_.pop_back(); }
    std::string Path() const;
    const std::vector<std::string>& Errors() const { return errors_; }
    // Codec Load functions return nothing, and lists go on past a bad element, so a caller learns
    // here that a load went wrong.
    bool Failed() const { return !errors_.empty(); }

private:
    std::vector<std::string> path_;
    std::vector<std::string> errors_;
};

// Writing field values: references become the file-local id of their target.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    // A null result makes the reference codec write null instead of a ref object.
    virtual Json IdOf(const Identifiable* target) = 0;
};

// Copying field values between hierarchies: references into the copied hierarchy are re-pointed.
class FieldRemapper {
public:
    virtual ~FieldRemapper() = default;
    // The reference codec leaves the copied reference empty if this returns nullptr or an object
    // of another type.
    virtual Identifiable* Remap(Identifiable* original) = 0;
};

// Several C++ types can share a kind: integer types other than bool are Int, and float and double
// are both Float.
enum class FieldKind { Bool, Int, Float, String, Enum, Vector2, Vector3, Quaternion, Color, Curve, Asset, Reference, List, Record };

// How one value type is read, written and copied. Specialised below for every supported kind.
template <class V, class Enable = void>
struct FieldCodec;

// Declared early because the DescribedRecord concept names FieldTable<R>& before the class is
// defined.
template <class Owner>
class FieldTable;

// A plain record with its own field table, usable as a field or inside lists:
//   struct Reward { int currency; static void Describe(FieldTable<Reward>& f) { f.Add("currency", &Reward::currency); } };
template <class R>
concept DescribedRecord = requires(FieldTable<R>& t) { R::Describe(t); };

// One declared field of an owner type (component or record), type-erased.
struct FieldInfo {
    std::string name;
    FieldKind kind;
    // Filled by Add when the field's own type is a NamedEnum, and left empty for other types.
    std::vector<std::string> enumNames;
    // The void pointers given to these three functions must have been made from the Owner type of
    // the FieldTable that added the field. The lambdas cast straight back to it, so a pointer
    // converted from a different base could carry the wrong address.
    std::function<Json(const void* owner, FieldWriter&)> save;
    std::function<void(void* owner, const Json&, FieldReader&)> load;
    std::function<void(void* dst, const void* src, FieldRemapper&)> copy;
};

class FieldList {
public:
    const std::vector<FieldInfo>& Fields() const { return fields_; }
    // Linear search, first match wins. The pointer refers into fields_, so a later Append may
    // invalidate it.
    const FieldInfo* Find(const std::string& name) const {
        for (auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    void Append(FieldInfo f) { fields_.push_back(std::move(f)); }
    // Needs a non-empty list; the reference may dangle after the next Append.
    FieldInfo& Last() { return fields_.back(); }

    // Starts from an object so that a type without fields saves as {} and not null. Values are
    // keyed by name, so names must be unique within a list or the later field overwrites the
    // earlier one.
    Json Save(const void* owner, FieldWriter& w) const {
        Json j = Json::object();
        for (auto& f : fields_) j[f.name] = f.save(owner, w);
        return j;
    }
    // Reads the fields present in j; unknown names are errors. Absent fields keep their value.
    void Load(void* owner, const Json& j, FieldReader& r) const;
    void Copy(void* dst, const void* src, FieldRemapper& m) const {
        for (auto& f : fields_) f.copy(dst, src, m);
    }

private:
    std::vector<FieldInfo> fields_;
};

namespace detail {
// True when every number in j (itself, or inside its lists and objects) lies in [lo, hi].
bool NumbersWithin(const Json& j, double lo, double hi);
std::string OutsideMessage(const Json& j, double lo, double hi);
}  // namespace detail

// Typed front end used by Describe functions: f.Add("mass", &Rigidbody::mass).
template <class Owner>
class FieldTable {
public:
    explicit FieldTable(FieldList& list) : list_(list) {}

    // Base is deduced apart from Owner because &Derived::member has the type V Base::* when the
    // member is inherited. The assertion keeps out members of unrelated classes.
    template <class Base, class V>
    FieldTable& Add(const std::string& name, V Base::*member) {
        static_assert(std::is_base_of_v<Base, Owner>);
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind;
        if constexpr (NamedEnum<V>) {
            for (auto* n : EnumNames(V{})) f.enumNames.push_back(n);
        }
        // The lambdas hold the member pointer by value, so the FieldInfo stays usable after this
        // table is gone.
        f.save = [member](const void* o, FieldWriter& w) {
            return FieldCodec<V>::Save(static_cast<const Owner*>(o)->*member, w);
        };
        f.load = [member](void* o, const Json& j, FieldReader& r) {
            FieldCodec<V>::Load(static_cast<Owner*>(o)->*member, j, r);
        };
        f.copy = [member](void* d, const void* s, FieldRemapper& m) {
            FieldCodec<V>::Copy(static_cast<Owner*>(d)->*member, static_cast<const Owner*>(s)->*member, m);
        };
        list_.Append(std::move(f));
        return *this;
    }

    // Values of the field just added (a number, or every number of a vector or list) outside
    // [lo, hi] are refused when a file is read: a value no race can run with, caught at load.
    FieldTable& Within(double lo, double hi) {
        FieldInfo& f = list_.Last();
        // Wraps the existing loader, so the range test runs before anything is stored. With
        // Within(1, 50), a file value of 60 adds an error and the field keeps what it had; in a
        // list, one bad number refuses the whole list. A second Within on the same field wraps the
        // first, so both ranges apply. Save and Copy do not check the range.
        f.load = [inner = std::move(f.load), lo, hi](void* o, const Json& j, FieldReader& r) {
            if (!detail::NumbersWithin(j, lo, hi)) return r.Error(detail::OutsideMessage(j, lo, hi));
            inner(o, j, r);
        };
        return *this;
    }

private:
    FieldList& list_;
};

// Builds the list on the first call for R and hands out the same one afterwards; the
// function-local static makes that first build thread-safe. Adding a nested record field does not
// build the nested list: its codec asks for it when a value is first saved, loaded or copied.
template <DescribedRecord R>
const FieldList& RecordFields() {
    static const FieldList list = [] {
        FieldList l;
        FieldTable<R> t(l);
        R::Describe(t);
        return l;
    }();
    return list;
}

// ---- codecs -------------------------------------------------------------------------------

namespace detail {
std::string KindOf(const Json& j);
// Callers use out only after a true result.
bool ReadFloatArray(const Json& j, float* out, size_t n, FieldReader& r, const char* what);
}  // namespace detail

// Copying for values that hold no references: assignment is enough and the remapper is ignored.
template <class V>
struct PlainCopy {
    static void Copy(V& d, const V& s, FieldRemapper&) { d = s; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Json Save(bool v, FieldWriter&) { return v; }
    static void Load(bool& v, const Json& j, FieldReader& r) {
        // The numbers 0 and 1 are refused too. As in the other scalar codecs, a refused value
        // leaves v unchanged.
        if (j.is_boolean()) v = j.get<bool>();
        else r.Error("expected a bool, found " + detail::KindOf(j));
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> : PlainCopy<V> {
    static constexpr FieldKind kind = FieldKind::Int;
    static Json Save(V v, FieldWriter&) { return v; }
    static void Load(V& v, const Json& j, FieldReader& r) {
        // One wide type takes the value from the three JSON number forms, so the range test is
        // written once. A float form passes if it is whole: 3.0 loads as 3, while 2.5 is an error.
        long double n = 0;
        // Unsigned is tested first because is_number_integer is true for it as well, and a value
        // above the long long range would not survive get<long long>.
        if (j.is_number_unsigned()) n = static_cast<long double>(j.get<unsigned long long>());
        else if (j.is_number_integer()) n = static_cast<long double>(j.get<long long>());
        else if (j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::trunc(j.get<double>()))
            n = static_cast<long double>(j.get<double>());
        else return r.Error("expected an integer, found " + detail::KindOf(j));
        // Must come before the cast, since converting an out-of-range floating value to an integer
        // is undefined. For an 8-bit unsigned field 255 passes, while 256 and -1 are refused.
        if (n < static_cast<long double>(std::numeric_limits<V>::min()) || n > static_cast<long double>(std::numeric_limits<V>::max()))
            return r.Error("integer " + j.dump() + " is out of range");
        v = static_cast<V>(n);
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> : PlainCopy<V> {
    static constexpr FieldKind kind = FieldKind::Float;
    static Json Save(V v, FieldWriter&) { return v; }
    static void Load(V& v, const Json& j, FieldReader& r) {
        if (!j.is_number()) return r.Error("expected a number, found " + detail::KindOf(j));
        double d = j.get<double>();
        // Tested as a double before narrowing: 1e39 is a valid double but lies beyond the float
        // maximum of about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<V>::max()))
            return r.Error("number " + j.dump() + " is out of range");
        v = static_cast<V>(d);
    }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static Json Save(const std::string& v, FieldWriter&) { return v; }
    static void Load(std::string& v, const Json& j, FieldReader& r) {
        if (j.is_string()) v = j.get<std::string>();
        else r.Error("expected a string, found " + detail::KindOf(j));
    }
};

template <NamedEnum E>
struct FieldCodec<E> : PlainCopy<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static Json Save(E v, FieldWriter&) { return EnumToString(v); }
    static void Load(E& v, const Json& j, FieldReader& r) {
        // Enumerations are stored by name, so a number is refused even if it matches an
        // enumerator's value.
        if (!j.is_string()) {
            r.Error("expected an enumeration name, found " + detail::KindOf(j));
            return;
        }
        if (!EnumFromString(j.get<std::string>(), v)) {
            std::string names;
            // The separator goes before each name except the first, when names is still empty.
            for (auto* n : EnumNames(E{})) names += std::string(names.empty() ? "" : ", ") + n;
            r.Error("unknown name \"" + j.get<std::string>() + "\", expected one of: " + names);
        }
    }
};

template <>
struct FieldCodec<Vector2> : PlainCopy<Vector2> {
    static constexpr FieldKind kind = FieldKind::Vector2;
    static Json Save(const Vector2& v, FieldWriter&) { return Json::array({v.x, v.y}); }
    static void Load(Vector2& v, const Json& j, FieldReader& r) {
        // Read into a temporary so that v changes only when both numbers were accepted.
        float f[2];
        if (detail::ReadFloatArray(j, f, 2, r, "a vector of 2 numbers")) v = {f[0], f[1]};
    }
};

template <>
struct FieldCodec<Vector3> : PlainCopy<Vector3> {
    static constexpr FieldKind kind = FieldKind::Vector3;
    static Json Save(const Vector3& v, FieldWriter&) { return Json::array({v.x, v.y, v.z}); }
    static void Load(Vector3& v, const Json& j, FieldReader& r) {
        float f[3];
        if (detail::ReadFloatArray(j, f, 3, r, "a vector of 3 numbers")) v = {f[0], f[1], f[2]};
    }
};

// Quaternions are written as [x, y, z, w]; three numbers are read as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> : PlainCopy<Quaternion> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static Json Save(const Quaternion& q, FieldWriter&) { return Json::array({q.x, q.y, q.z, q.w}); }
    static void Load(Quaternion& q, const Json& j, FieldReader& r) {
        float f[4];
        // The element count picks the meaning: [0, 90, 0] is read as Euler angles and [0, 0, 0, 1]
        // as a quaternion. Other shapes go to the four-number read, whose message names both
        // forms. Save writes four numbers, so angles in a file do not come back as angles.
        if (j.is_array() && j.size() == 3) {
            if (detail::ReadFloatArray(j, f, 3, r, "Euler angles")) q = Quaternion::Euler(f[0], f[1], f[2]);
        } else if (detail::ReadFloatArray(j, f, 4, r, "a quaternion [x, y, z, w] or Euler angles [x, y, z]")) {
            // Four components are normalised before they are kept, so the stored value can differ
            // slightly from the numbers in the file.
            q = Quaternion{f[0], f[1], f[2], f[3]}.Normalized();
        }
    }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> : PlainCopy<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    // Always four numbers, so a colour loaded from "#rrggbb" text is saved back as an array.
    static Json Save(const Color& c, FieldWriter&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Load(Color& c, const Json& j, FieldReader& r);
};

template <>
struct FieldCodec<Curve> : PlainCopy<Curve> {
    static constexpr FieldKind kind = FieldKind::Curve;
    static Json Save(const Curve& c, FieldWriter&);
    static void Load(Curve& c, const Json& j, FieldReader& r);
};

template <>
struct FieldCodec<AssetPath> : PlainCopy<AssetPath> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static Json Save(const AssetPath& a, FieldWriter&) { return a.path; }
    // Null means no asset and clears the path; another non-string value is an error and leaves the
    // path alone.
    static void Load(AssetPath& a, const Json& j, FieldReader& r) {
        if (j.is_string()) a.path = j.get<std::string>();
        else if (j.is_null()) a.path.clear();
        else r.Error("expected an asset path string, found " + detail::KindOf(j));
    }
};

// References: {"ref": id} or null. The target's type is checked when the file is read.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    static Json Save(const Ref<T>& ref, FieldWriter& w) {
        // A target that has been destroyed reads as nullptr here and is saved as null.
        T* p = ref.Get();
        Json id = p ? w.IdOf(p) : Json(nullptr);
        // The nested braces build an object with one key, so an id of 7 becomes {"ref": 7}.
        return id.is_null() ? Json(nullptr) : Json{{"ref", std::move(id)}};  // a target the writer cannot name is empty
    }
    static void Load(Ref<T>& ref, const Json& j, FieldReader& r) {
        if (j.is_null()) {
            ref.Reset();
            return;
        }
        Identifiable* target = r.Resolve(j);
        if (!target) {
            // Unlike the scalar codecs, a failed reference is emptied and does not keep its old
            // target. Resolve has already recorded the error.
            ref.Reset();
            return;
        }
        // Ref::Get downcasts with static_cast and checks nothing, so the type has to be proven
        // here, before the reference is stored.
        T* typed = dynamic_cast<T*>(target);
        if (!typed) {
            r.Error("reference points at an object of the wrong type");
            ref.Reset();
            return;
        }
        ref.Reset(typed);
    }
    // Plain assignment would leave the copy pointing at the source's target, so the target goes
    // through the remapper first.
    static void Copy(Ref<T>& d, const Ref<T>& s, FieldRemapper& m) {
        T* p = s.Get();
        d.Reset(p ? dynamic_cast<T*>(m.Remap(p)) : nullptr);
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static constexpr FieldKind kind = FieldKind::List;
    static Json Save(const std::vector<V>& list, FieldWriter& w) {
        // Starts as an array so that an empty list saves as [] and not null.
        Json j = Json::array();
        for (const auto& v : list) j.push_back(FieldCodec<V>::Save(v, w));
        return j;
    }
    static void Load(std::vector<V>& list, const Json& j, FieldReader& r) {
        if (!j.is_array()) {
            r.Error("expected a list, found " + detail::KindOf(j));
            return;
        }
        // Elements start default-constructed, so record fields absent from the file take their
        // defaults and not values from the old list. An element that fails to load stays in place,
        // and the list is still replaced at the file's length.
        std::vector<V> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Errors from the third element carry "[2]" in their path, at any depth below it.
            r.Push("[" + std::to_string(i) + "]");
            FieldCodec<V>::Load(out[i], j[i], r);
            r.Pop();
        }
        list = std::move(out);
    }
    static void Copy(std::vector<V>& d, const std::vector<V>& s, FieldRemapper& m) {
        // Clearing first gives the element codecs fresh values to copy into. d and s must be
        // different lists, or this would empty the source.
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<V>::Copy(d[i], s[i], m);
    }
};

// std::vector<bool> packs its bits, so it cannot share the generic list codec.
template <>
struct FieldCodec<std::vector<bool>> : PlainCopy<std::vector<bool>> {
    static constexpr FieldKind kind = FieldKind::List;
    static Json Save(const std::vector<bool>& list, FieldWriter&) {
        Json j = Json::array();
        // Iteration yields a bit proxy; the bool variable turns it into a real value for JSON.
        for (bool v : list) j.push_back(v);
        return j;
    }
    static void Load(std::vector<bool>& list, const Json& j, FieldReader& r) {
        if (!j.is_array()) {
            r.Error("expected a list, found " + detail::KindOf(j));
            return;
        }
        std::vector<bool> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // A bad element stays false and the rest are still read, so the list keeps the file's
            // length.
            if (j[i].is_boolean()) out[i] = j[i].get<bool>();
            else r.Error("expected a bool at [" + std::to_string(i) + "], found " + detail::KindOf(j[i]));
        }
        list = std::move(out);
    }
};

template <DescribedRecord R>
struct FieldCodec<R> {
    static constexpr FieldKind kind = FieldKind::Record;
    static Json Save(const R& v, FieldWriter& w) { return RecordFields<R>().Save(&v, w); }
    static void Load(R& v, const Json& j, FieldReader& r) {
        if (!j.is_object()) {
            r.Error("expected an object, found " + detail::KindOf(j));
            return;
        }
        // Loads into the existing record, so fields absent from j keep the values v already had.
        RecordFields<R>().Load(&v, j, r);
    }
    static void Copy(R& d, const R& s, FieldRemapper& m) { RecordFields<R>().Copy(&d, &s, m); }
};

}  // namespace rl
