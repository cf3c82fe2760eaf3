#pragma once
#include <cstdint>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

// A whole recipe to 16-bit mono samples: layers mixed, loops made seamless, peak normalised.
class SoundRenderer {
public:
    static std::vector<int16_t> Render(const Recipe& recipe);
    static std::vector<uint8_t> RenderWav(const Recipe& recipe);
    // Steady frequencies and rates rounded so that they repeat a whole number of times per loop.
    static Recipe FitToLoop(const Recipe& recipe);
};

}  // namespace soundgen
