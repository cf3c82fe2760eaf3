#pragma once
#include <string>

#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "game/vehicle/SurfaceType.h"

namespace Pelotan {

// What a surface does to a tyre rolling on it: the effects it leaves and how it holds the wheel.
// Shared by the physics-material and terrain-layer surface entries, which differ only in their key.
struct SurfaceEffects {
    std::string surfaceName;
    SurfaceType surfaceType = SurfaceType::OnRoad;
    rl::Ref<rl::SceneObject> skidParticle;  // particle template, or none
    rl::AssetPath skidSound;                // skid loop, or none
    bool allowSkidmark = true;
    bool isPenaltySurface = false;
    // Scales both tyre friction curves (1 = the tyre's own grip, as on dry asphalt).
    float grip = 1;
    // Rolling resistance: a drag of this share of the wheel's load against its rolling direction.
    float rollingResistance = 0;

    template <class T>
    static void DescribeEffects(rl::FieldTable<T>& f) {
        f.Add("surfaceName", &T::surfaceName)
            .Add("surfaceType", &T::surfaceType)
            .Add("skidParticle", &T::skidParticle)
            .Add("skidSound", &T::skidSound)
            .Add("allowSkidmark", &T::allowSkidmark)
            .Add("isPenaltySurface", &T::isPenaltySurface)
            .Add("grip", &T::grip)
            .Within(0, 10)
            .Add("rollingResistance", &T::rollingResistance)
            .Within(0, 1);
    }
};

}  // namespace Pelotan
