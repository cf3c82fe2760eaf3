#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TaggedObject.h"
#include "engine/core/Field.h"
#include "engine/math/Color.h"

namespace Pelotan {

// One bike the garage sells: its race template, its display name (the name its paint and rim keys
// are stored under) and the names of its paint and rim materials.
struct LiveryBike {
    std::string templateName;
    std::string displayName;
    std::string paintMaterial;
    std::string rimMaterial;
    static void Describe(rl::FieldTable<LiveryBike>& f);
};

// Dresses the player's bike in a race with the paint and rim last applied to it in the garage
// ("CurrentBodyColor" / "CurrentRim" followed by the bike's display name: positions in the paint and
// rim lists, which are the garage's lists in the same order).
class BikeLivery : public rl::Component {
    RL_COMPONENT(BikeLivery)
public:
    std::vector<LiveryBike> bikes;
    std::vector<rl::Color> paints;
    std::vector<rl::Color> rims;

    static void Describe(rl::FieldTable<BikeLivery>& f);
    void OnUpdate() override;
    // Applies the stored look to a bike made from a template; false when it is not one of the garage's.
    bool Dress(rl::SceneObject& bike) const;

private:
    rl::Ref<rl::SceneObject> dressed_;
    rl::TaggedObject player_{"Player"};
};

}  // namespace Pelotan
