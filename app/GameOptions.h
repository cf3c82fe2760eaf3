#pragma once
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace rl {

// Everything the command line can set; the one place options are declared.
struct GameOptions {
    bool headless = false;
    int64_t frames = -1;       // stop after this many frames (-1: no limit)
    double seconds = -1;       // stop after this much game time (-1: no limit)
    int64_t seed = -1;         // -1: seeded from the clock
    std::string dataDir;       // where stored data lives (default: XDG data home)
    std::string logLevel = "info";
    std::string inputScript;   // timed input events (JSON) applied at game-time stamps
    std::string screenshot;    // PNG of the last frame (--frames N; the first frame without it)
    int width = 1280;          // window size (headless: the screen size the game sees)
    int height = 720;
    bool fullscreen = false;
    std::string quality;       // "Low", "Medium" or "High" (empty: the engine's default)
};

void AddOptions(CLI::App& cli, GameOptions& options);

}  // namespace rl
