/*
 * Ties the command line to GameOptions: AddOptions registers options that hold references to the
 * struct's fields, and CLI11 fills those in when the caller parses. The struct must therefore
 * outlive the parse. An option that isn't given leaves its field's default, and several defaults
 * (-1 or empty) lie outside what the checks accept, so later code can tell "not given" from a real
 * value. Bad values are turned down during the parse, before a world exists.
 */
#include "app/GameOptions.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <utility>

namespace redline {

namespace {
// The stored name of a difficulty, whatever the letter case; "Medium" is stored with the spelling the
// stored preferences have always used.
std::string DifficultyName(std::string& value) {
    // Works on a copy, so the message for an unknown name can quote the value as it was typed.
    std::string lower = value;
    // The cast matters because tolower is undefined for negative values, which a plain char
    // holding a non-ASCII byte can have.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Keys are lower case to match the lowered input. Both spellings of the middle level lead to
    // the one stored name: "MEDIUM" becomes "medium" and then "Meduim".
    static const std::pair<const char*, const char*> names[] = {
        {"custom", "Custom"}, {"easy", "Easy"}, {"medium", "Meduim"}, {"meduim", "Meduim"}, {"hard", "Hard"}};
    for (const auto& [given, stored] : names)
        if (lower == given) {
            // The value is changed in place, and CLI11 takes an empty return as success; a
            // non-empty one is the error text.
            value = stored;
            return "";
        }
    return "\"" + value + "\" is not one of Custom, Easy, Medium or Hard";
}
}  // namespace

void AddOptions(CLI::App& cli, GameOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window or sound, as fast as possible");
    // A typed -1 is refused, so the default stays the mark for no limit. Zero is a real limit: the
    // headless loop then runs no frame at all.
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
    // The lower bound keeps the headless frame time, 1 / rate, at one second or less; 50 gives
    // frames of 0.02 s.
    cli.add_option("--frame-rate", o.frameRate, "Headless: frames of 1/HZ s of game time (default 60)")
        ->check(CLI::Range(1.0, 1000.0));
    // RunGame seeds the generator only from 0 up, so the default of -1 skips that call.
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
    // The default of -1 can't be typed, and RunGame overrides the stored scale only for values
    // above 0.
    cli.add_option("--render-scale", o.renderScale,
                   "Draw the world at this fraction (0.5..1) of the window's size and scale it up (default: the stored RenderScale, or 1; 0.5 on software GL)")
        ->check(CLI::Range(0.5, 1.0));
    cli.add_flag("--frame-split", o.frameSplit,
                 "Windowed: log the frames' cost per phase (shadow, opaque, transparent, UI, upscale, swap); each phase "
                 "then waits for the GPU, so frames are a little slower");
    cli.add_option("--input-script", o.inputScript, "Play timed input events from a JSON file (reproducible runs)");
    cli.add_option("--input-type", o.inputType,
                   "Desktop (keyboard and pad) or Mobile / Automatic (the on-screen touch or tilt controls chosen in the settings)")
        ->check(CLI::IsMember({"Desktop", "Mobile", "Automatic"}));
    cli.add_flag("--list-vehicles", o.listVehicles, "Print the bike templates' names (values of PlayerVehicle) and exit");
    cli.add_flag("--list-scenes", o.listScenes, "Print the track scene names, first track first, and exit");
    cli.add_option("--scene", o.scene, "Scene to start in: a track goes straight to a race (default: the menu in a window, the first track without one)");
    cli.add_option("--race-type", o.raceType, "Circuit, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination or Drift")
        ->check(CLI::IsMember({"Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"}));
    // Zero is a choice of its own, a race without computer riders, and differs from the unset -1.
    cli.add_option("--opponents", o.opponents, "Number of computer opponents (0..5)")->check(CLI::Range(0, 5));
    // The lap count also stretches the time limit of --until-finish: 10 laps allow 6000 s, while 6
    // or fewer stay at 3600 s.
    cli.add_option("--laps", o.laps, "Number of laps (1..1000)")->check(CLI::Range(1, 1000));
    // A transform rather than a check, because the validator rewrites the text before it is stored
    // in the field.
    cli.add_option("--difficulty", o.difficulty, "Custom, Easy, Medium or Hard (any letter case)")
        ->transform(CLI::Validator(DifficultyName, "DIFFICULTY"));
    cli.add_option("--vehicle", o.vehicle, "Bike template for the player (see --list-vehicles)");
    cli.add_option("--day-night", o.dayNight, "Day or Night")->check(CLI::IsMember({"Day", "Night"}));
    cli.add_option("--speed-unit", o.speedUnit, "Kph or Mph")->check(CLI::IsMember({"Kph", "Mph"}));
    // Collects into a vector, so "--pref A=1 --pref B=2" keeps both; the KEY=VALUE form isn't
    // checked during the parse.
    cli.add_option("--pref", o.prefs, "Any stored preference, KEY=VALUE (repeatable)");
    cli.add_flag("--autopilot", o.autopilot, "Hand the player's bike to the computer driver from the start");
    cli.add_flag("--until-finish", o.untilFinish, "Run until the player's race has ended");
    // With the default of 0 the run may stop in the same frame in which the race is seen to have
    // ended.
    cli.add_option("--after-finish", o.afterFinish,
                   "With --until-finish: go on for S more seconds of game time once the player's race has ended "
                   "(the results show 3 s after the finish)")
        ->check(CLI::Range(0.0, 600.0));
    // Has no effect without --until-finish; with it, this skip is chosen over --fast-forward-to
    // when both are given.
    cli.add_flag("--fast-forward", o.fastForward,
                 "With --until-finish in a window: ride to the end of the player's race without drawing, as fast as "
                 "the computer allows, then draw from there on the real clock");
    cli.add_flag("--no-minimap", o.noMinimap, "Race without the minimap (to measure what drawing it costs)");
    cli.add_flag("--starting-grid", o.startingGrid,
                 "Wait on the track's starting grid until Start Race is chosen, also in a scripted, timed or headless run "
                 "(a player at a window always sees it)");
    cli.add_option("--results", o.results, "Write the race results as JSON to this file");
    cli.add_option("--audio-out", o.audioOut,
                   "Write what the listener hears (16-bit stereo, 44.1 kHz) to this WAV file instead of the sound "
                   "card, headless or in a window; the file follows game time frame by frame");
    cli.add_option("--fast-forward-to", o.fastForwardTo,
                   "Windowed: ride undrawn in 1/60 s frames, as a headless run does, until S seconds of run time, then "
                   "draw on the real clock (with --seconds and --screenshot: a view of a moment the headless log names)")
        ->check(CLI::NonNegativeNumber);
    // PinCamera indexes six floats, three for the position and three for the target, so any other
    // count is refused here. The comma delimiter lets "0,5,0,0,0,10" arrive as one argument, and
    // an empty vector leaves the camera alone.
    cli.add_option("--pin-camera", o.pinCamera,
                   "Windowed: hold the main camera at X,Y,Z looking at TX,TY,TZ (a fixed view for screenshots of "
                   "what the chase view passes by)")
        ->expected(6)
        ->delimiter(',');
    cli.add_flag("--replay", o.replay,
                 "With --until-finish: once the results show, play the whole replay forwards and backwards; the results "
                 "file gains a replay object (frames, bytes, largest position and rotation error)");
}

}  // namespace redline
