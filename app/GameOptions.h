#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace redline {

// Everything the command line can set; the one place options are declared.
struct GameOptions {
    bool headless = false;
    int64_t frames = -1;       // stop after this many frames (-1: no limit)
    double seconds = -1;       // stop after this much game time (-1: no limit)
    double frameRate = 60;     // headless: frames of 1/frameRate s
    int64_t seed = -1;         // -1: seeded from the clock
    std::string dataDir;       // where stored data lives (default: XDG data home)
    std::string logLevel = "info";
    std::string inputScript;   // timed input events (JSON) applied at game-time stamps
    std::string inputType;     // the player's control path for this run: Desktop, Mobile or Automatic (empty: the bike's own)
    std::string screenshot;    // PNG of the last frame (--frames N; the first frame without it)
    int width = 1280;          // window size (headless: the screen size the game sees)
    int height = 720;
    bool fullscreen = false;
    std::string quality;       // "Low", "Medium" or "High" (empty: the engine's default)
    double renderScale = -1;   // 0.5..1: the world drawn at this fraction of the window (-1: the stored "RenderScale")
    bool frameSplit = false;   // log where the windowed frames' time goes (waits for the GPU at each phase)
    bool listVehicles = false;
    bool listScenes = false;

    // The race, written to the stored preferences as the menu's Play writes them.
    std::string scene;         // track scene (empty: the first track)
    std::string raceType, difficulty, vehicle, dayNight, speedUnit;
    int opponents = -1;        // -1: keep what is stored
    int laps = -1;
    std::vector<std::string> prefs;  // KEY=VALUE, VALUE as int, float or text (int:/float:/text: to force)
    bool autopilot = false;    // the player's bike is ridden by the opponent driver
    bool untilFinish = false;  // run until the player's race has ended
    double afterFinish = 0;    // with untilFinish: this much more game time after the end (results panel)
    bool fastForward = false;  // with untilFinish in a window: skip ahead undrawn until the race has ended
    std::string results;       // results JSON written at the end of the run
    bool replay = false;       // with untilFinish: then play the whole replay once (forwards, then backwards)
    bool noMinimap = false;    // race without the minimap camera (to measure its cost)
    bool startingGrid = false; // wait on the track's starting grid even in a scripted, timed or headless run
    double fastForwardTo = -1;     // windowed: undrawn 1/60 s frames (as headless) until this much run time
    std::vector<float> pinCamera;  // windowed: the main camera held at x,y,z looking at tx,ty,tz (screenshots)
    std::string audioOut;      // WAV file of what the listener hears (instead of the sound card)
};

void AddOptions(CLI::App& cli, GameOptions& options);

}  // namespace redline
