#pragma once

namespace rl {

// Size of the screen cameras draw to, in pixels. The window keeps it current; headless runs use
// the size given on the command line (1280 x 720 unless told).
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

}  // namespace rl
