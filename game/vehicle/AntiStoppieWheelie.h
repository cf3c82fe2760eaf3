#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// The player's riding aids: copies the stored "AntiBocDau" (anti-wheelie) and "AntiBocDuoi"
// (anti-stoppie) settings into the bike's hub when enabled; the bike physics clamps with them.
// Only the exact text "True" turns an aid on; absent or wrongly typed settings leave it off.
class AntiStoppieWheelie : public rl::Component {
    RL_COMPONENT(AntiStoppieWheelie)
public:
    rl::Ref<controlHub> myVehicle;
    std::string antiStoppie;
    std::string antiWheelie;

    static void Describe(rl::FieldTable<AntiStoppieWheelie>& f);

    void OnEnable() override;
};

}  // namespace Pelotan
