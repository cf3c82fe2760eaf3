#pragma once
#include "engine/math/Vector3.h"

namespace rl {

// What one playing sound is mixed with, already resolved against the listener and the master volume.
struct VoiceParams {
    float gain = 1;         // final linear gain 0..1
    float pitch = 1;        // playback rate, >= 0
    bool loop = false;
    Vector3 direction{};    // unit direction in the listener's frame (engine axes); zero plays centred
};

}  // namespace rl
