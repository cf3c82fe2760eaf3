#pragma once
#include <cstdint>

namespace rl {

// Whether a GL context is current, and which one. GPU objects remember the generation they were made
// in and free themselves only while that same context lives (freeing after the window closed would
// call into a dead driver).
class GlContext {
public:
    static bool Alive();
    static uint32_t Generation();
    // The window calls these when it makes and destroys its context.
    static void Began();
    static void Ended();
};

}  // namespace rl
