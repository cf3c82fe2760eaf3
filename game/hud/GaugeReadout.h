#pragma once
#include <string>

namespace rl {
class World;
}

namespace Pelotan {

class controlHub;

// What every gauge shares: the player's hub, the chosen speed unit and the number formats.
namespace GaugeReadout {

inline constexpr float kKmPerMile = 1.60934f;
// Engine speed at which the bars and needles are full (whatever the bike's own limit).
inline constexpr float kFullScaleRpm = 12000;
// Above this the shift light shows red.
inline constexpr float kShiftLightRpm = 11500;

// Nobody sees the HUD (a headless run): texts and bars that are only shown are left as they are.
bool Unwatched(const rl::World& world);
// The hub of the object tagged "Player", or none.
controlHub* PlayerHub(rl::World& world);
// The stored "TypeSpeed" ("Mph" or "Kph"); "Kph" when nothing is stored.
std::string StoredSpeedUnit();
// The hub speed (km/h) in the unit: miles per hour for "Mph", km/h for anything else.
float SpeedInUnit(float kmh, const std::string& unit);
// "000": whole number, at least three digits.
std::string SpeedText(float speed);
// "0000".
std::string RpmText(float rpm);
// "R" in reverse, "N" in neutral, otherwise the gear number.
std::string GearLetter(int gear);

}  // namespace GaugeReadout

}  // namespace Pelotan
