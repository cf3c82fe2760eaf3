#pragma once
#include "engine/core/Field.h"

namespace rl {
class World;
}

namespace redline {

// --replay: once the player's race is over and the results show, plays the whole replay once
// forwards and once backwards (headless or in a window) and reports how faithful it was.
class ReplayPass {
public:
    explicit ReplayPass(rl::World& world) : world_(world) {}

    // After every frame; raceEnded: the player's race is over.
    void AfterFrame(bool raceEnded);
    bool Done() const { return phase_ == Phase::Done; }
    // frames, bytes, maxPositionError (m), maxRotationError (degrees), comparedPoses; maxSpeedError
    // (km/h), meanEngineRpmError, meanEngineRpm (of the race) and gearAgreement (share of frames in
    // the race's gear) of the replayed bikes' gauges; bytesByRacer: each racer's object name, bytes and
    // how they split (poseKeys, inputs, engine, rest, and chassis: the arcade bike's leaning chassis).
    rl::Json Results() const;

private:
    enum class Phase { Waiting, Forward, Reverse, Done };
    rl::World& world_;
    Phase phase_ = Phase::Waiting;
};

}  // namespace redline
