#pragma once
#include <memory>

#include "engine/physics/PhysicsMaterial.h"
#include "game/vehicle/SurfaceEffects.h"

namespace Pelotan {

// A surface recognised by the physics material of the collider a wheel touches (by name, so a
// per-collider instance of the material still matches).
struct PhysicMaterialSurface : SurfaceEffects {
    std::shared_ptr<rl::PhysicsMaterial> physicMaterial;

    static void Describe(rl::FieldTable<PhysicMaterialSurface>& f) {
        DescribeEffects(f);
        f.Add("physicMaterial", &PhysicMaterialSurface::physicMaterial);
    }
};

}  // namespace Pelotan
