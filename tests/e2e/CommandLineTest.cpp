#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/prefs/Prefs.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome Redline(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " " + RL_REDLINE_BIN + " " + args + " 2>&1";
    Outcome o;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return o;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) o.output.append(buf.data(), n);
    int raw = ::pclose(p);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

// The game's assets without the meshes (not needed to fail), plus a scene file cut off mid-way.
fs::path AssetsWithADamagedScene(const fs::path& dir) {
    fs::path assets = dir / "assets";
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(RL_SOURCE_ASSETS))
        if (entry.path().filename() != "Meshes")
            fs::copy(entry.path(), assets / entry.path().filename(), fs::copy_options::recursive);
    std::ofstream(assets / "Scenes" / "HarbourCoast.json") << "{\"objects\": [ {\"name\": ";
    return assets;
}

}  // namespace

// Runs that cannot start say why and end with a non-zero status, at once.
TEST(CommandLine, RunsThatCannotStartSayWhyAndFail) {
    rl::test::TempDir temp("rl-cli");
    const fs::path& dir = temp.path;
    const std::string data = " --data-dir " + (dir / "data").string();
    const fs::path damaged = AssetsWithADamagedScene(dir);
    struct Case {
        std::string args, env;
        int status;  // -1: any non-zero status
        std::string message;
    };
    const Case cases[] = {
        {"--headless --laps 0", "", -1, "--laps: Value 0 not in range 1 to 1000"},
        {"--headless --race-type Sprint", "", -1, "--race-type"},
        {"--headless --difficulty Extreme", "", -1, "\"Extreme\" is not one of Custom, Easy, Medium or Hard"},
        {"--headless --frame-rate 0", "", -1, "--frame-rate"},
        {"--headless --scene Nowhere" + data, "", 2, "There is no scene \"Nowhere\" (see --list-scenes)"},
        {"--headless --screenshot x.png" + data, "", 2, "--screenshot needs a window"},
        {"--headless --scene HarbourCoast --until-finish" + data, "RL_ASSETS=" + damaged.string(), 2,
         "The scene \"HarbourCoast\" could not be loaded"},
        // --pref takes what the options take, and no integer is wrapped into the stored type.
        {"--headless --pref Opponents=500" + data, "", 2, "--pref Opponents=500: outside 0..5 (as on the command line)"},
        {"--headless --pref Laps=4294967297" + data, "", 2, "--pref Laps=4294967297: integer beyond the stored range"},
        {"--headless --pref Currency=int:99999999999999999999" + data, "", 2,
         "--pref Currency=int:99999999999999999999: integer beyond the stored range"},
        {"--headless --pref RaceType=Sprint" + data, "", 2, "--pref RaceType=Sprint: expected one of Circuit, LapKnockout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome o = Redline(c.args, c.env);
        if (c.status >= 0) EXPECT_EQ(o.status, c.status);
        else EXPECT_NE(o.status, 0);
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
}

// Started from any folder, the game finds the assets that belong to it.
TEST(CommandLine, StartedFromAnotherFolderFindsItsAssets) {
    Outcome o = Redline("--list-scenes", "cd " + fs::temp_directory_path().string() + " && env -u RL_ASSETS");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.output.rfind("HarbourCoast\n", 0), 0u) << o.output;
}

// Runs that could go on for ever end where they were told to, and what stops a race is mended.
TEST(CommandLine, PausedRunsMissingBikesAndOddNamesStillEnd) {
    rl::test::TempDir temp("rl-cli-end");
    const fs::path& dir = temp.path;
    const std::string data = " --data-dir " + (dir / "data").string();
    // Escape 10 s in (racing by then) pauses the race: game time stops, the run limit still holds.
    const fs::path pause = dir / "pause.json";
    std::ofstream(pause) << R"([{"time": 10, "key": "Escape", "down": true}, {"time": 10.1, "key": "Escape", "down": false}])";
    Outcome paused = Redline("--headless --opponents 1 --seconds 14 --input-script " + pause.string() + data, "timeout 120");
    EXPECT_EQ(paused.status, 0) << paused.output;
    const size_t ran = paused.output.find(" s of game time");
    ASSERT_NE(ran, std::string::npos) << paused.output;
    const size_t from = paused.output.rfind(", ", ran);
    EXPECT_LT(std::stod(paused.output.substr(from + 2, ran - from - 2)), 10.5) << "the race was not paused";

    // A bike renamed in a later version: the first bike of the catalogue rides instead.
    const fs::path results = dir / "results.json";
    Outcome nope = Redline("--headless --opponents 1 --vehicle Nope --frames 300 --results " + results.string() + data, "timeout 120");
    EXPECT_EQ(nope.status, 0) << nope.output;
    EXPECT_NE(nope.output.find("Player vehicle \"Nope\" not found; riding "), std::string::npos) << nope.output;
    EXPECT_NE(nope.output.find("the first bike of the catalogue"), std::string::npos);
    EXPECT_EQ(nope.output.find("Please add a player vehicle!"), std::string::npos);

    // A player name that is not UTF-8 (from the store) is written into the results, not thrown on.
    Outcome odd = Redline("--headless --opponents 1 --frames 120 --results " + results.string() + " --pref 'PlayerName=Ann\xff\xfe'" + data,
                          "timeout 120");
    EXPECT_EQ(odd.status, 0) << odd.output;
    std::ifstream in(results);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"name\": \"Ann\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << text.str();
}

// "Medium" is accepted in any letter case and stored with the spelling the stored data always had.
TEST(CommandLine, MediumDifficultyInAnyCaseIsStoredAsTheKeptSpelling) {
    rl::test::TempDir temp("rl-cli");
    for (const char* given : {"Medium", "medium", "MEDIUM", "Meduim", "hard"}) {
        SCOPED_TRACE(given);
        Outcome o = Redline(std::string("--headless --frames 1 --difficulty ") + given + " --data-dir " + temp.path.string());
        ASSERT_EQ(o.status, 0) << o.output;
        rl::Prefs& prefs = rl::Prefs::Instance();
        prefs.Open(temp.path.string());
        EXPECT_EQ(prefs.GetString("AiDifficulty"), std::string(given) == "hard" ? "Hard" : "Meduim");
        prefs.Close();
    }
}

// Headless frames are 1/HZ s long (after the very first frame, which has no time).
TEST(CommandLine, FrameRateSetsTheHeadlessFrameLength) {
    rl::test::TempDir temp("rl-cli");
    for (const auto& [hz, frames] : {std::pair{"25", "51"}, std::pair{"144", "289"}}) {
        Outcome o = Redline(std::string("--headless --frame-rate ") + hz + " --seconds 2 --data-dir " + temp.path.string());
        EXPECT_EQ(o.status, 0);
        EXPECT_NE(o.output.find(std::string("Ran ") + frames + " frames, 2 s of game time"), std::string::npos) << o.output;
    }
}

// Without a sound card the player sees one line in the game's words, none from the sound libraries.
TEST(CommandLine, WithoutASoundCardTheGameSaysOnceThatSoundIsOff) {
    rl::test::TempDir temp("rl-cli");
    Outcome o = Redline("--frames 3 --data-dir " + temp.path.string(),
                        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u ALSOFT_LOGLEVEL ALSOFT_DRIVERS=alsa ALSA_CARD=97");
    EXPECT_EQ(o.status, 0) << o.output;
    size_t first = o.output.find("Sound is off");
    EXPECT_NE(first, std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("Sound is off", first + 1), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("ALSA lib"), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("AL lib"), std::string::npos) << o.output;
}

// The framework-driven bike is listed and rides as the player's, and the run's sound, engines and
// all, lands in a WAV file of the run's length without a sound card.
TEST(CommandLine, TheFifthBikeRidesAndTheRunIsHeardInAFile) {
    rl::test::TempDir temp("rl-cli-audio");
    Outcome list = Redline("--list-vehicles");
    EXPECT_NE(list.output.find("Sparrow300\n"), std::string::npos) << list.output;
    const fs::path wav = temp.path / "mix.wav", results = temp.path / "results.json";
    Outcome o = Redline("--headless --vehicle Sparrow300 --autopilot --opponents 1 --seconds 14 --seed 2 --audio-out " +
                            wav.string() + " --results " + results.string() + " --data-dir " + temp.path.string(),
                        "timeout 120 env -u ALSOFT_LOGLEVEL ALSOFT_DRIVERS=alsa ALSA_CARD=97");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(o.output.find("Sound is off"), std::string::npos) << "no sound card is needed for the file";
    EXPECT_EQ(o.output.find("nitro"), std::string::npos) << o.output;
    // 14 s of 16-bit stereo at 44.1 kHz after the 44-byte header.
    EXPECT_NEAR(double(fs::file_size(wav)), 44 + 14.0 * 44100 * 4, 4 * 2.0);
    std::ifstream in(results);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"vehicle\": \"Sparrow 300\""), std::string::npos) << text.str();
    // The player's bike left the grid: its race completion grew (the autopilot rides it after the start).
    const std::string s = text.str();
    size_t you = s.find("\"player\": true");
    ASSERT_NE(you, std::string::npos);
    size_t start = s.rfind('{', you), end = s.find('}', you);
    std::string me = s.substr(start, end - start);
    size_t c = me.find("\"raceCompletion\": ");
    ASSERT_NE(c, std::string::npos) << me;
    EXPECT_GT(std::stod(me.substr(c + 18)), 0.02) << me;
}
