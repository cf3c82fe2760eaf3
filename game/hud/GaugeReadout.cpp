/*
 * Gives the gauges the player's hub and turns speed, engine speed and gear into text. A speed
 * passes from km/h through SpeedInUnit to SpeedText. No state is kept here, so each call looks
 * things up afresh.
 */
#include "game/hud/GaugeReadout.h"

#include "engine/core/NumberFormat.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan::GaugeReadout {

bool Unwatched(const rl::World& world) {
    const rl::Renderer* r = world.Service<rl::Renderer>();
    // A world without a renderer service counts as watched.
    return r && !r->Watched();
}

controlHub* PlayerHub(rl::World& world) {
    // Through the list of hubs rather than a search of every object by tag: the gauges ask every frame.
    for (controlHub* hub : world.FindObjectsOfType<controlHub>())
        if (hub->Object().CompareTag("Player")) return hub;
    return nullptr;
}

std::string StoredSpeedUnit() { return rl::Prefs::Instance().GetString("TypeSpeed", "Kph"); }

// The match is exact: 100 becomes about 62.1 for "Mph" but stays 100 for "mph".
float SpeedInUnit(float kmh, const std::string& unit) { return unit == "Mph" ? kmh / kKmPerMile : kmh; }

std::string SpeedText(float speed) { return rl::NumberFormat::Format(speed, "000"); }

std::string RpmText(float rpm) { return rl::NumberFormat::Format(rpm, "0000"); }

std::string GearLetter(int gear) {
    if (gear < 0) return "R";
    if (gear == 0) return "N";
    return std::to_string(gear);
}

}  // namespace Pelotan::GaugeReadout
