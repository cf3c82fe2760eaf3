#pragma once
#include <cstdint>

namespace rl {

// The application's target frame rate: a windowed frame that finished early waits out the rest of
// its share of a second, so a fast machine does not spin the CPU (and the fans) for frames nobody
// sees. One setting for the whole application, as the game sets it once and every scene keeps it.
// Headless and fast-forwarded frames are never paced.
class FramePacer {
public:
    // Frames per second; 0 or less: as fast as presenting allows (the default).
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();

    // Microseconds still to wait, at `now`, for a frame that started at `frameStart` (0 when unpaced
    // or already late).
    static int64_t WaitMicros(int64_t frameStart, int64_t now);
    // Sleeps that long.
    static void WaitOut(int64_t frameStart, int64_t now);
};

}  // namespace rl
