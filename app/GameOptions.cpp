#include "app/GameOptions.h"

#include <CLI/CLI.hpp>

namespace rl {

void AddOptions(CLI::App& cli, GameOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window or sound, as fast as possible");
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "Seed for the random numbers (deterministic runs)")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", o.dataDir, "Directory for the stored data");
    cli.add_option("--log-level", o.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}));
    cli.add_option("--screenshot", o.screenshot, "Write the last frame (see --frames) as a PNG file and exit");
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 16384));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 16384));
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (Alt+Enter toggles)");
    cli.add_option("--quality", o.quality, "Graphics quality: Low, Medium or High")
        ->check(CLI::IsMember({"Low", "Medium", "High"}));
    cli.add_option("--input-script", o.inputScript, "Play timed input events from a JSON file (reproducible runs)");
}

}  // namespace rl
