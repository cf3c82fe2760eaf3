#pragma once
#include "engine/core/World.h"

namespace rl {

// Runs the advertising service's pump once a frame, at the end of the frame, for a world that
// shows advertisements.
class AdPump : public WorldSystem {
public:
    static AdPump& For(World& world);
    void EndOfFrame(World& world) override;
};

}  // namespace rl
