#pragma once
#include <memory>
#include <string>

#include "engine/core/Field.h"

namespace rl {

// How the values of two touching materials are combined; when the two differ, the later mode in this
// list wins.
enum class PhysicsMaterialCombine { Average, Minimum, Multiply, Maximum };
RL_ENUM_NAMES(PhysicsMaterialCombine, "Average", "Minimum", "Multiply", "Maximum")

// Surface properties of a collider. Shared between colliders unless a collider asks for its own
// instance (Collider::Material), which is then named "<name> (Instance)".
class PhysicsMaterial {
public:
    std::string name = "Default";
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;
    // Asset path it was read from ("PhysicsMaterials/Asphalt.json"); empty for materials made in code.
    std::string assetPath;

    static std::shared_ptr<PhysicsMaterial> Make(const std::string& name, float dynamicFriction = 0.6f,
                                                 float staticFriction = 0.6f, float bounciness = 0);
    // Loads a material file (JSON with the fields below) relative to the assets root, cached by path.
    // A missing or damaged file logs an error and gives nullptr.
    static std::shared_ptr<PhysicsMaterial> Load(const std::string& assetPath);

    static float Combine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb);

    static void Describe(FieldTable<PhysicsMaterial>& f);
};

// Scene files name a material by asset path ("PhysicsMaterials/Asphalt.json") or give it inline as an
// object; copies share the same material.
template <>
struct FieldCodec<std::shared_ptr<PhysicsMaterial>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static Json Save(const std::shared_ptr<PhysicsMaterial>& m, FieldWriter& w);
    static void Load(std::shared_ptr<PhysicsMaterial>& m, const Json& j, FieldReader& r);
    static void Copy(std::shared_ptr<PhysicsMaterial>& d, const std::shared_ptr<PhysicsMaterial>& s, FieldRemapper&) { d = s; }
};

}  // namespace rl
