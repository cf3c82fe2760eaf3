/*
 * Holds the asset paths for the sounds SoundManager plays and registers them by field name, so
 * scene data can fill them in.
 */
#pragma once
#include "engine/core/Field.h"

namespace Pelotan {

// The race's fixed cues.
struct DefaultSounds {
    rl::AssetPath countdownSound;
    rl::AssetPath startRaceSound;
    rl::AssetPath checkpointSound;
    rl::AssetPath speedTrapSound;

    static void Describe(rl::FieldTable<DefaultSounds>& f) {
        f.Add("countdownSound", &DefaultSounds::countdownSound)
            .Add("startRaceSound", &DefaultSounds::startRaceSound)
            .Add("checkpointSound", &DefaultSounds::checkpointSound)
            .Add("speedTrapSound", &DefaultSounds::speedTrapSound);
    }
};

// One named effect ("Button", ...).
struct AdditionalGameSounds {
    // SoundManager finds an effect by exact match on this string. Two entries with the same name
    // both play, and an unknown name plays nothing.
    std::string soundName;
    rl::AssetPath sound;

    static void Describe(rl::FieldTable<AdditionalGameSounds>& f) {
        f.Add("soundName", &AdditionalGameSounds::soundName).Add("sound", &AdditionalGameSounds::sound);
    }
};

}  // namespace Pelotan
