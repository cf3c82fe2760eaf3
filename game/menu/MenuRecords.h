#pragma once
#include <string>
#include <vector>

#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "game/ai/AiDifficulty.h"
#include "game/menu/TimeRaceType.h"
#include "game/menu/TypeSpeed.h"
#include "game/race/RaceType.h"

namespace Pelotan {

// One bike of the garage. The paint and rim "materials" are the names of the bike's materials, which
// every renderer of the model carries inline; recolouring touches every material of that name.
struct MenuVehicle {
    std::string name;  // display name, also the ownership key
    std::string info1, info2, info3, info4, info5;
    std::string resourceName;  // race template under PlayerVehicles/
    rl::Ref<rl::SceneObject> vehicle;
    int price = 0;
    bool unlocked = false;
    std::string vehicleBody;
    std::string VehicleRims;
    float speed = 0, acceleration = 0, handling = 0, braking = 0;

    static void Describe(rl::FieldTable<MenuVehicle>& f);
};

// One track of the track list with the options of its next race (kept for the menu's lifetime only).
struct MenuTrack {
    std::string name;  // display name, also the ownership key
    std::string trackLength;
    std::string sceneName;
    rl::AssetPath image;
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Meduim;
    int laps = 3;
    int aiCount = 4;
    TimeRaceType daynight = TimeRaceType::Day;
    TypeSpeed typeSpeedometer = TypeSpeed::Mph;
    int price = 0;
    bool unlocked = false;

    static void Describe(rl::FieldTable<MenuTrack>& f);
};

// What a paint colour or rim gives one bike. Our bikes are coloured, not textured, so the entry is
// the colour the item puts on that bike's material.
struct BodyColorAndRims {
    std::string vehicle_name;  // a label for the author, never read
    rl::Color texture{1, 1, 1, 1};

    static void Describe(rl::FieldTable<BodyColorAndRims>& f);
};

// One paint colour or rim for sale, with what it gives each bike (in the order of the bike list).
struct VisualUpgrade {
    std::string name;
    int ID = 0;
    int price = 0;
    rl::Ref<rl::Text> priceText;
    bool unlocked = false;
    std::vector<BodyColorAndRims> visualUpgrade;

    static void Describe(rl::FieldTable<VisualUpgrade>& f);
};

}  // namespace Pelotan
