/*
 * Copies the stored race choices into the RaceManager of the scene. LoadRacePreferences works key
 * by key, and an absent key leaves the scene's own value in place. The bike goes through
 * LoadPlayerVehicle, which checks the stored name before building a path from it, and a race still
 * without a bike gets the first one that loads. RaceManager::instance must be set before the call.
 */
#include "game/race/DataLoader.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Resources.h"
#include "game/race/RaceManager.h"

namespace Pelotan {

using rl::Log;
using rl::Str;

rl::SceneObject* DataLoader::LoadPlayerVehicle(const std::string& storedName) const {
    // The stored name is outside input: it names a file inside the bike folder and nothing else.
    std::string why;
    // An empty name is refused before the check runs, so why stays empty and the message leaves
    // out the brackets.
    if (storedName.empty() || !rl::Resources::IsSafeRelativeName(storedName, &why)) {
        Log::Error(Str("Stored player vehicle name \"", storedName, "\" is refused: it must name a template inside ",
                       ResourceFolder, why.empty() ? "" : " (", why, why.empty() ? "" : ")"));
        return nullptr;
    }
    return rl::Resources::LoadTemplate(ResourceFolder + storedName);
}

void DataLoader::LoadRacePreferences() {
    RaceManager* race = RaceManager::instance;
    if (!race) {
        Log::Error("DataLoader found no RaceManager to load race preferences into");
        return;
    }
    rl::Prefs& prefs = rl::Prefs::Instance();

    if (prefs.HasKey("PlayerVehicle")) {
        std::string name = prefs.GetString("PlayerVehicle");
        Log::Info("Loading Player Vehicle : " + name);
        // The result replaces the scene's bike even when it is null, so a refused name leads into
        // the fallback below.
        race->playerCar.Reset(LoadPlayerVehicle(name));
    }
    if (!race->playerCar) {
        // A bike renamed in a later version (or mistyped) would leave a race nobody can ride.
        std::vector<std::string> names = rl::Resources::TemplateNames(ResourceFolder);
        // Tries the templates in the order listed and stops at the first that loads; if none does,
        // playerCar stays null.
        for (const std::string& fallback : names)
            if (rl::SceneObject* bike = rl::Resources::LoadTemplate(ResourceFolder + fallback)) {
                Log::Warning(Str("Player vehicle \"", prefs.GetString("PlayerVehicle"), "\" not found; riding ", fallback,
                                 ", the first bike of the catalogue"));
                race->playerCar.Reset(bike);
                break;
            }
    }
    if (prefs.HasKey("PlayerName")) {
        std::string name = prefs.GetString("PlayerName");
        if (!name.empty()) {
            race->playerName = name;
            Log::Info("Loading Player Name : " + name);
        }
    }
    if (prefs.HasKey("Laps")) {
        // Taken without a range check. In a LapKnockout race RaceManager later replaces it with a
        // count made from the racers.
        race->totalLaps = prefs.GetInt("Laps");
        Log::Info(Str("Loading Laps : ", race->totalLaps));
    }
    if (prefs.HasKey("Opponents")) {
        // The player is counted on top: 4 stored opponents make 5 racers.
        int opponents = prefs.GetInt("Opponents");
        // Kept inside the int range; the grid clamps the count afterwards.
        race->totalRacers = opponents == INT_MAX ? INT_MAX : opponents + 1;
        Log::Info(Str("Loading Racers : ", race->totalRacers));
    }
    if (prefs.HasKey("AiDifficulty")) {
        std::string text = prefs.GetString("AiDifficulty");
        AiDifficulty parsed = AiDifficulty::Custom;
        // "Custom" and unknown texts keep the scene's difficulty.
        if (rl::EnumFromString(text, parsed) && parsed != AiDifficulty::Custom) {
            race->aiDifficulty = parsed;
            Log::Info("Loading AI Difficulty : " + rl::EnumToString(race->aiDifficulty));
        }
    }
    if (prefs.HasKey("RaceType")) {
        // An empty or unknown text keeps the scene's race type; only the empty one is logged.
        std::string text = prefs.GetString("RaceType");
        RaceType parsed = RaceType::Circuit;
        if (text.empty()) {
            Log::Info("Race type was not loaded");
        } else if (rl::EnumFromString(text, parsed)) {
            race->_raceType = parsed;
            Log::Info("Loading Race Type : " + rl::EnumToString(race->_raceType));
        }
    }
}

}  // namespace Pelotan
