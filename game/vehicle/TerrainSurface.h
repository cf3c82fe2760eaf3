#pragma once
#include "game/vehicle/SurfaceEffects.h"

namespace Pelotan {

// A surface recognised by the dominant texture layer of the terrain under a wheel; texture is the
// layer index, -1 for none (matches wherever the wheel is not on the terrain).
struct TerrainSurface : SurfaceEffects {
    int texture = -1;

    static void Describe(rl::FieldTable<TerrainSurface>& f) {
        DescribeEffects(f);
        f.Add("texture", &TerrainSurface::texture);
    }
};

}  // namespace Pelotan
