#include "game/vehicle/AntiStoppieWheelie.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Pelotan {

void AntiStoppieWheelie::Describe(rl::FieldTable<AntiStoppieWheelie>& f) {
    f.Add("myVehicle", &AntiStoppieWheelie::myVehicle)
        .Add("antiStoppie", &AntiStoppieWheelie::antiStoppie)
        .Add("antiWheelie", &AntiStoppieWheelie::antiWheelie);
}

void AntiStoppieWheelie::OnEnable() {
    // A setting stored as a number reads as "" (the store logs it), so that aid stays off.
    const rl::Prefs& prefs = rl::Prefs::Instance();
    antiStoppie = prefs.GetString("AntiBocDuoi");
    antiWheelie = prefs.GetString("AntiBocDau");
    controlHub* hub = myVehicle.Get();
    if (!hub) {
        rl::Log::Warning("AntiStoppieWheelie on \"" + Name() + "\": no myVehicle hub set; the riding aids are not applied");
        return;
    }
    hub->antiBocDau = antiWheelie == "True";
    hub->antiBocDuoi = antiStoppie == "True";
}

}  // namespace Pelotan
