#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace Pelotan {

// A 3D speed and gear dial: the dial face of the chosen unit, its unit label, the speed in that unit
// and the gear as R, N or its number.
class SpeedGearMeter : public rl::Component {
    RL_COMPONENT(SpeedGearMeter)
public:
    rl::Ref<rl::TextMesh> gearDisp;
    rl::Ref<rl::TextMesh> speedDisp;
    rl::Ref<rl::TextMesh> typeSpe;
    std::shared_ptr<rl::Material> matMph;
    std::shared_ptr<rl::Material> matKph;
    rl::Ref<rl::MeshRenderer> rend;
    std::string typeSpeed;

    static void Describe(rl::FieldTable<SpeedGearMeter>& f);

    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
