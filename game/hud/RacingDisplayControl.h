#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

namespace Pelotan {

class controlHub;

// The dashboard on a bike: gear, speed (km/h) and engine speed as text, the engine-speed bar through
// its material's "_Progress", and the shift light that turns red near the top of the rev range.
class RacingDisplayControl : public rl::Component {
    RL_COMPONENT(RacingDisplayControl)
public:
    rl::Ref<rl::TextMesh> gearDisp;
    rl::Ref<rl::TextMesh> speedDisp;
    rl::Ref<rl::TextMesh> rpmDisp;
    float rpmOnValue = 0;
    std::shared_ptr<rl::Material> rpmBarMat;
    rl::Ref<rl::SceneObject> rpmBar;
    std::shared_ptr<rl::Material> ledred1;
    rl::AssetPath ledoff;
    rl::AssetPath ledon;
    rl::Color backgroundColor{0.05f, 0.05f, 0.06f, 1};
    std::shared_ptr<rl::Material> backgroundMat;
    rl::Ref<controlHub> myVehicle;

    static void Describe(rl::FieldTable<RacingDisplayControl>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    std::shared_ptr<rl::Texture> ledOnTexture_, ledOffTexture_;
};

}  // namespace Pelotan
