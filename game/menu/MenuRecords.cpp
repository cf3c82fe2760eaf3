/*
 * Registers the fields of the menu's record types, pairing a text name with a member pointer
 * through chained Add calls on a field table. The names are separate literals, so renaming a
 * member does not change its registered name.
 */
#include "game/menu/MenuRecords.h"

namespace Pelotan {

// The bike's name is also its ownership key in the preferences and the ending of its customisation
// keys, so changing it detaches stored purchases.
void MenuVehicle::Describe(rl::FieldTable<MenuVehicle>& f) {
    f.Add("name", &MenuVehicle::name)
        .Add("info1", &MenuVehicle::info1)
        .Add("info2", &MenuVehicle::info2)
        .Add("info3", &MenuVehicle::info3)
        .Add("info4", &MenuVehicle::info4)
        .Add("info5", &MenuVehicle::info5)
        .Add("resourceName", &MenuVehicle::resourceName)
        .Add("vehicle", &MenuVehicle::vehicle)
        .Add("price", &MenuVehicle::price)
        .Add("unlocked", &MenuVehicle::unlocked)
        .Add("vehicleBody", &MenuVehicle::vehicleBody)
        .Add("VehicleRims", &MenuVehicle::VehicleRims)
        .Add("speed", &MenuVehicle::speed)
        .Add("acceleration", &MenuVehicle::acceleration)
        .Add("handling", &MenuVehicle::handling)
        .Add("braking", &MenuVehicle::braking);
}

// As with bikes, the track's name is the key its ownership is stored under.
void MenuTrack::Describe(rl::FieldTable<MenuTrack>& f) {
    f.Add("name", &MenuTrack::name)
        .Add("trackLength", &MenuTrack::trackLength)
        .Add("sceneName", &MenuTrack::sceneName)
        .Add("image", &MenuTrack::image)
        .Add("raceType", &MenuTrack::raceType)
        .Add("aiDifficulty", &MenuTrack::aiDifficulty)
        .Add("laps", &MenuTrack::laps)
        .Add("aiCount", &MenuTrack::aiCount)
        .Add("daynight", &MenuTrack::daynight)
        .Add("typeSpeedometer", &MenuTrack::typeSpeedometer)
        .Add("price", &MenuTrack::price)
        .Add("unlocked", &MenuTrack::unlocked);
}

// The shop picks an entry by its position in the list, matching the bike's index, and does not
// consult vehicle_name.
void BodyColorAndRims::Describe(rl::FieldTable<BodyColorAndRims>& f) {
    f.Add("vehicle_name", &BodyColorAndRims::vehicle_name).Add("texture", &BodyColorAndRims::texture);
}

// ID goes into the ownership key, so it should be unique within its list.
void VisualUpgrade::Describe(rl::FieldTable<VisualUpgrade>& f) {
    f.Add("name", &VisualUpgrade::name)
        .Add("ID", &VisualUpgrade::ID)
        .Add("price", &VisualUpgrade::price)
        .Add("priceText", &VisualUpgrade::priceText)
        .Add("unlocked", &VisualUpgrade::unlocked)
        .Add("visualUpgrade", &VisualUpgrade::visualUpgrade);
}

}  // namespace Pelotan
