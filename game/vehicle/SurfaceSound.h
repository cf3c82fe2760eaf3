#pragma once
#include <string>
#include <vector>

#include "engine/core/Field.h"

namespace Pelotan {

// How a bike's tyres sound on one surface (matched by the wheel's surface name): the rolling loop
// with its pitch and level, and the skid loop where the scene gives the surface none of its own
// (soft ground scrabbles rather than squeals). The entry with an empty name is for everything else.
struct SurfaceSound {
    std::string surfaceName;
    rl::AssetPath rolling;
    rl::AssetPath skid;
    float pitch = 1;
    float volume = 1;

    static void Describe(rl::FieldTable<SurfaceSound>& f) {
        f.Add("surfaceName", &SurfaceSound::surfaceName)
            .Add("rolling", &SurfaceSound::rolling)
            .Add("skid", &SurfaceSound::skid)
            .Add("pitch", &SurfaceSound::pitch)
            .Within(0, 3)
            .Add("volume", &SurfaceSound::volume)
            .Within(0, 1);
    }

    // Asphalt hums, kerbs rumble, gravel, sand and grass crunch and scrabble.
    static std::vector<SurfaceSound> Defaults() {
        const rl::AssetPath road{"Sounds/RollAsphalt.wav"}, loose{"Sounds/RollGravel.wav"}, scrabble{"Sounds/SkidGravel.wav"};
        return {
            {"", road, {}, 1.0f, 1.0f},
            {"Kerb", road, {}, 1.35f, 1.0f},
            {"WetConcrete", road, {}, 1.15f, 0.9f},
            {"Gravel", loose, scrabble, 1.0f, 1.0f},
            {"Sand", loose, scrabble, 0.75f, 0.8f},
            {"Grass", loose, scrabble, 0.6f, 0.6f},
        };
    }
    // The entry for a surface name: its own, else the one for everything else, else none.
    static const SurfaceSound* For(const std::vector<SurfaceSound>& table, const std::string& name) {
        const SurfaceSound* fallback = nullptr;
        for (const SurfaceSound& s : table) {
            if (s.surfaceName == name) return &s;
            if (s.surfaceName.empty()) fallback = &s;
        }
        return fallback;
    }
};

}  // namespace Pelotan
