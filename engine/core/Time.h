#pragma once
#include <cstdint>

namespace rl {

// The clocks of one world. Game time and the fixed clock are doubles so long sessions do not drift.
struct Time {
    double gameTime = 0;        // sum of scaled frame times
    double fixedTime = 0;       // time of the last physics step
    double unscaledTime = 0;
    // Game time, but real time while paused: the clock run limits are counted in, so they hold in a pause.
    double runTime = 0;
    float frameDelta = 0;       // scaled frame time of this frame
    float unscaledDelta = 0;
    float fixedDelta = 0.02f;
    float timeScale = 1;
    float maximumDelta = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;

    // Scaled frame time; inside a physics step, the fixed step.
    float DeltaTime() const { return inPhysicsStep ? fixedDelta : frameDelta; }
    // Game time; inside a physics step, the fixed clock.
    double Now() const { return inPhysicsStep ? fixedTime : gameTime; }
    float NowF() const { return float(Now()); }
    // Clamped to [0, 100]; NaN is ignored.
    void SetTimeScale(float k) {
        if (k != k) return;
        timeScale = k < 0 ? 0 : (k > 100 ? 100 : k);
    }
    void SetFixedDelta(float d) { fixedDelta = d > 0.0001f ? d : 0.0001f; if (maximumDelta < fixedDelta) maximumDelta = fixedDelta; }

    // A float duration as the decimal it was written as (0.1f -> 0.1, not 0.100000001490116), so
    // that waits, schedules and the fixed step line up with frame times given in doubles.
    static double Seconds(float seconds);
};

}  // namespace rl
