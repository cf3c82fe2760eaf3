// soundgen: renders the game's sound recipes into WAV files.
//   soundgen                      every recipe in <assets>/Sounds/Recipes -> <assets>/Sounds
//   soundgen --check              renders and compares with the files already there
//   soundgen a.json b.json --out dir
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/scene/Resources.h"
#include "tools/soundgen/SoundRenderer.h"

namespace fs = std::filesystem;

namespace {

// Binary mode hands the bytes to the parser unchanged; false means only that the file could not be
// opened.
bool ReadText(const fs::path& p, std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A file that cannot be opened gives an empty vector, so with --check a missing WAV is reported as
// different.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Renders sound recipes (JSON) into 16-bit mono WAV files"};
    std::vector<std::string> files;
    // Both folders get their defaults before parsing, because CLI11 overwrites a bound variable
    // only when its option is given.
    std::string recipesDir = (rl::Resources::AssetsRoot() / "Sounds" / "Recipes").string();
    std::string outDir = (rl::Resources::AssetsRoot() / "Sounds").string();
    bool check = false;
    cli.add_option("recipes", files, "Recipe files (default: every .json in the recipes folder)");
    cli.add_option("--recipes", recipesDir, "Folder of recipes");
    cli.add_option("--out", outDir, "Folder for the WAV files");
    cli.add_flag("--check", check, "Compare with the existing WAV files instead of writing them");
    // This macro returns from main by itself after --help or a bad argument.
    CLI11_PARSE(cli, argc, argv);

    if (files.empty()) {
        std::error_code ec;
        // With an error code the constructor doesn't throw on an unreadable folder: the loop
        // simply runs zero times and ec is examined afterwards.
        for (const auto& e : fs::directory_iterator(recipesDir, ec))
            if (e.path().extension() == ".json") files.push_back(e.path().string());
        if (ec) {
            std::fprintf(stderr, "soundgen: cannot read %s: %s\n", recipesDir.c_str(), ec.message().c_str());
            return 1;
        }
        // Directory order is unspecified, so sorting keeps the order of work and messages stable.
        std::sort(files.begin(), files.end());
    }
    int failures = 0;
    // A recipe that fails is reported and counted, and the rest still run; the count only decides
    // the exit code at the end.
    for (const std::string& file : files) {
        std::string text, error;
        soundgen::Recipe recipe;
        if (!ReadText(file, text)) {
            std::fprintf(stderr, "soundgen: cannot read %s\n", file.c_str());
            ++failures;
            continue;
        }
        if (!soundgen::ParseRecipe(text, recipe, error)) {
            std::fprintf(stderr, "soundgen: %s: %s\n", file.c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::vector<uint8_t> wav = soundgen::SoundRenderer::RenderWav(recipe);
        fs::path target = fs::path(outDir) / (recipe.name + ".wav");
        if (check) {
            // Compares whole files byte for byte, header included, and a difference counts as a
            // failure so that --check exits with 1.
            bool same = ReadBytes(target) == wav;
            std::printf("%s %s\n", same ? "same   " : "differs", target.string().c_str());
            failures += same ? 0 : 1;
            continue;
        }
        // The folder must already exist, since ofstream creates none; a failed open is caught by
        // the test after the write.
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", target.string().c_str());
            ++failures;
            continue;
        }
        // Takes off the 44 header bytes and counts two bytes per mono sample: 88244 bytes at 44100
        // Hz print as 1.00 s.
        std::printf("wrote %s (%.2f s)\n", target.string().c_str(), double(wav.size() - 44) / 2 / recipe.sampleRate);
    }
    return failures == 0 ? 0 : 1;
}
