#include "app/GameOptions.h"

#include <CLI/CLI.hpp>

namespace redline {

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
    cli.add_flag("--list-vehicles", o.listVehicles, "Print the bike templates' names (values of PlayerVehicle) and exit");
    cli.add_flag("--list-scenes", o.listScenes, "Print the track scene names, first track first, and exit");
    cli.add_option("--scene", o.scene, "Track scene to race on (default: the first track)");
    cli.add_option("--race-type", o.raceType, "Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination or Drift")
        ->check(CLI::IsMember({"Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"}));
    cli.add_option("--opponents", o.opponents, "Number of computer opponents (0..5)")->check(CLI::Range(0, 5));
    cli.add_option("--laps", o.laps, "Number of laps (1..1000)")->check(CLI::Range(1, 1000));
    cli.add_option("--difficulty", o.difficulty, "Custom, Easy, Meduim or Hard")
        ->check(CLI::IsMember({"Custom", "Easy", "Meduim", "Hard"}));
    cli.add_option("--vehicle", o.vehicle, "Bike template for the player (see --list-vehicles)");
    cli.add_option("--day-night", o.dayNight, "Day or Night")->check(CLI::IsMember({"Day", "Night"}));
    cli.add_option("--speed-unit", o.speedUnit, "Kph or Mph")->check(CLI::IsMember({"Kph", "Mph"}));
    cli.add_option("--pref", o.prefs, "Any stored preference, KEY=VALUE (repeatable)");
    cli.add_flag("--autopilot", o.autopilot, "Hand the player's bike to the computer driver from the start");
    cli.add_flag("--until-finish", o.untilFinish, "Run until the player's race has ended");
    cli.add_option("--after-finish", o.afterFinish,
                   "With --until-finish: go on for S more seconds of game time once the player's race has ended "
                   "(the results show 3 s after the finish)")
        ->check(CLI::Range(0.0, 600.0));
    cli.add_flag("--fast-forward", o.fastForward,
                 "With --until-finish in a window: ride to the end of the player's race without drawing, as fast as "
                 "the computer allows, then draw from there on the real clock");
    cli.add_option("--results", o.results, "Write the race results as JSON to this file");
}

}  // namespace redline
