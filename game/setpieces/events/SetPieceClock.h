#pragma once

namespace Pelotan {

// The clock of one set piece: seconds since its first frame. A timed action with delay T acts in
// every frame from the one in which T seconds have passed.
struct SetPieceClock {
    double start = -1;
    double passed = 0;
    // Call once at the top of every frame with the game time.
    void Tick(double now) {
        if (start < 0) start = now;
        passed = now - start;
    }
    bool From(float delay) const { return passed >= double(delay) - 1e-9; }
};

}  // namespace Pelotan
