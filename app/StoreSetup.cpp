#include "app/StoreSetup.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/menu/PlayerData.h"

namespace redline {

void OpenStore(const GameOptions& options) {
    rl::Prefs& prefs = rl::Prefs::Instance();
    prefs.Open(options.dataDir.empty() ? rl::Prefs::DefaultDataDir() : options.dataDir);
    Pelotan::PlayerData::LoadCurrency();
}

namespace {
// "int:5", "float:0.5", "text:abc" force a kind; otherwise integers, then numbers, then text.
void WritePref(rl::Prefs& prefs, const std::string& key, const std::string& value) {
    auto forced = [&](const char* prefix) { return value.rfind(prefix, 0) == 0; };
    if (forced("int:")) return void(prefs.SetInt(key, std::atoi(value.c_str() + 4)));
    if (forced("float:")) return void(prefs.SetFloat(key, float(std::atof(value.c_str() + 6))));
    if (forced("text:")) return void(prefs.SetString(key, value.substr(5)));
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    if (!value.empty() && end && *end == '\0') return void(prefs.SetInt(key, int(n)));
    float f = std::strtof(value.c_str(), &end);
    if (!value.empty() && end && *end == '\0') return void(prefs.SetFloat(key, f));
    prefs.SetString(key, value);
}
}  // namespace

bool WriteRacePreferences(const GameOptions& o) {
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (!o.raceType.empty()) prefs.SetString("RaceType", o.raceType);
    if (!o.difficulty.empty()) prefs.SetString("AiDifficulty", o.difficulty);
    if (!o.vehicle.empty()) prefs.SetString("PlayerVehicle", o.vehicle);
    if (!o.dayNight.empty()) prefs.SetString("DayNight", o.dayNight);
    if (!o.speedUnit.empty()) prefs.SetString("TypeSpeed", o.speedUnit);
    if (o.opponents >= 0) prefs.SetInt("Opponents", o.opponents);
    if (o.laps >= 0) prefs.SetInt("Laps", o.laps);
    for (const std::string& kv : o.prefs) {
        size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            rl::Log::Error(rl::Str("--pref \"", kv, "\" is not KEY=VALUE"));
            return false;
        }
        WritePref(prefs, kv.substr(0, eq), kv.substr(eq + 1));
    }
    return true;
}

}  // namespace redline
