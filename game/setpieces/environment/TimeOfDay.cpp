#include "game/setpieces/environment/TimeOfDay.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Pelotan {

namespace {
// The last value that was warned about: every component of a scene reads the key when enabled,
// and one line is enough for all of them.
std::string warnedValue;
bool warned = false;
}  // namespace

TimeRaceType StoredTimeOfDay() {
    rl::Prefs& prefs = rl::Prefs::Instance();
    const bool has = prefs.HasKey("DayNight");
    const std::string value = has ? prefs.GetString("DayNight") : std::string();
    if (has && (value == "Day" || value == "Night")) {
        warned = false;
        return value == "Night" ? TimeRaceType::Night : TimeRaceType::Day;
    }
    const std::string shown = has ? "\"" + value + "\"" : std::string("missing");
    if (!warned || warnedValue != shown) {
        // Nothing stored yet is ordinary (a race started without the menu); a damaged value is not.
        const std::string line = "Time of day: the stored \"DayNight\" is " + shown + "; racing by day";
        if (has) rl::Log::Warning(line);
        else rl::Log::Info(line);
        warned = true;
        warnedValue = shown;
    }
    return TimeRaceType::Day;
}

}  // namespace Pelotan
