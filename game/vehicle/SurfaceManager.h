#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/vehicle/PhysicMaterialSurface.h"
#include "game/vehicle/TerrainSurface.h"

namespace Pelotan {

// The scene's list of surfaces a wheel can stand on, by terrain layer and by physics material.
// Without one in the scene the wheels leave no effects.
class SurfaceManager : public rl::Component {
    RL_COMPONENT(SurfaceManager)
public:
    std::vector<TerrainSurface> terrainSurfaceTypes;
    std::vector<PhysicMaterialSurface> physicMaterialSurface;

    static void Describe(rl::FieldTable<SurfaceManager>& f) {
        f.Add("terrainSurfaceTypes", &SurfaceManager::terrainSurfaceTypes)
            .Add("physicMaterialSurface", &SurfaceManager::physicMaterialSurface);
    }
};

}  // namespace Pelotan
