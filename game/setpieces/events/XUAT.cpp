/*
 * Turns the tag of a zone being left into a flag on the bike's hub: OnTriggerExit finds the hub
 * and Raise maps the tag. Flags are only set to true here, not cleared.
 */
#include "game/setpieces/events/XUAT.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void XUAT::Describe(rl::FieldTable<XUAT>& f) { f.Add("myVehicle", &XUAT::myVehicle); }

void XUAT::OnFirstFrame() { myVehicle = GetComponentInParent<controlHub>(); }

void XUAT::OnTriggerExit(rl::Collider& other) {
    // A zone left before the first frame still counts.
    if (!myVehicle) myVehicle = GetComponentInParent<controlHub>();
    // Raise runs only with a hub, and its result keeps tags that name no flag out of the log.
    if (controlHub* hub = myVehicle.Get(); hub && Raise(*hub, other.Object().Tag()))
        rl::Log::Info(rl::Str("Set pieces: zone \"", other.Object().Tag(), "\" left at ", rl::NumberFormat::Format(GetTime().Now(), "F1"), " s"));
}

bool XUAT::Raise(controlHub& hub, const std::string& tag) {
    if (tag == "A350up") hub.xuatA350up = true;
    else if (tag == "A350down") hub.xuatA350down = true;
    else if (tag == "CLOSEDROAD") hub.closedRoad = true;
    else if (tag == "OPENROAD") hub.openRoad = true;
    else if (tag == "ADMOB") hub.admob = true;
    else if (tag.size() == 12 && tag.starts_with("HELICOPTER-") && tag[11] >= '1' && tag[11] <= '8') {
        // The prefix has 11 characters, so a size of 12 leaves one digit, at index 11.
        // "HELICOPTER-3" gives '3' - '1' = 2, which picks xuatHelicopter3.
        bool* flags[] = {&hub.xuatHelicopter1, &hub.xuatHelicopter2, &hub.xuatHelicopter3, &hub.xuatHelicopter4,
                         &hub.xuatHelicopter5, &hub.xuatHelicopter6, &hub.xuatHelicopter7, &hub.xuatHelicopter8};
        *flags[tag[11] - '1'] = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace Pelotan
