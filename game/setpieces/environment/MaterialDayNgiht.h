#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Drawable.h"

namespace Pelotan {

// Gives the renderer on its object the night material (lit windows, glowing lamp heads) when the
// stored time of day is night, the day material otherwise.
class MaterialDayNgiht : public rl::Component {
    RL_COMPONENT(MaterialDayNgiht)
public:
    std::shared_ptr<rl::Material> matDay;
    std::shared_ptr<rl::Material> matNight;
    rl::Ref<rl::Drawable> rend;
    std::string time;

    static void Describe(rl::FieldTable<MaterialDayNgiht>& f);
    void OnEnable() override;
};

}  // namespace Pelotan
