#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/scene/Resources.h"
#include "tools/soundgen/SoundRenderer.h"

namespace soundgen {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> RecipeFiles() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(rl::Resources::AssetsRoot() / "Sounds" / "Recipes"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

Recipe Load(const fs::path& p) {
    Recipe r;
    std::string error;
    EXPECT_TRUE(ParseRecipe(ReadText(p), r, error)) << p << ": " << error;
    return r;
}

// The committed sounds are exactly what their recipes make: nobody edited a WAV by hand or forgot
// to regenerate after changing a recipe.
TEST(Soundgen, ReproducesEveryCommittedSoundByteForByte) {
    std::vector<fs::path> recipes = RecipeFiles();
    ASSERT_FALSE(recipes.empty());
    for (const fs::path& p : recipes) {
        Recipe r = Load(p);
        fs::path wav = rl::Resources::AssetsRoot() / "Sounds" / (r.name + ".wav");
        std::ifstream in(wav, std::ios::binary);
        std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> rendered = SoundRenderer::RenderWav(r);
        EXPECT_EQ(rendered.size(), committed.size()) << wav;
        EXPECT_TRUE(rendered == committed) << wav << " differs from what " << p.filename() << " renders";
    }
}

// Across the loop point the wave moves, and bends, no more than it does anywhere inside the loop:
// continuous in value and in slope.
TEST(Soundgen, LoopsJoinWithoutAClick) {
    int loops = 0;
    for (const fs::path& p : RecipeFiles()) {
        Recipe r = Load(p);
        if (r.loop.mode == LoopSpec::Mode::None) continue;
        ++loops;
        std::vector<int16_t> s = SoundRenderer::Render(r);
        ASSERT_GT(s.size(), 2u);
        int inside = 0;
        for (size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(s[i] - s[i - 1]));
        int across = std::abs(s.front() - s.back());
        EXPECT_LE(across, inside) << r.name;
        if (r.loop.mode != LoopSpec::Mode::Crossfade) continue;
        // Second differences: the bend at sample i; across the seam with the last sample before the first.
        auto bend = [&](size_t i) {
            const int before = i == 0 ? s.back() : s[i - 1], after = i + 1 == s.size() ? s.front() : s[i + 1];
            return std::abs(after - 2 * s[i] + before);
        };
        int bendInside = 0;
        for (size_t i = 1; i + 1 < s.size(); ++i) bendInside = std::max(bendInside, bend(i));
        EXPECT_LE(std::max(bend(0), bend(s.size() - 1)), bendInside) << r.name << ": the slope jumps at the seam";
    }
    // The old two engines, skid, wind, three music loops; a running and a high loop for each of the
    // four bikes, the framework bike's engine and the nitro.
    EXPECT_GE(loops, 17);
}

TEST(Soundgen, SameSeedSameSoundOtherSeedOtherNoise) {
    Recipe r = Load(rl::Resources::AssetsRoot() / "Sounds" / "Recipes" / "Skid.json");
    std::vector<int16_t> a = SoundRenderer::Render(r);
    EXPECT_EQ(a, SoundRenderer::Render(r));
    r.seed += 1;
    EXPECT_NE(a, SoundRenderer::Render(r));
}

TEST(Soundgen, LoopFittingRoundsSteadyRatesToWholeRepeats) {
    Recipe r;
    r.duration = 2.0;
    LayerSpec tone;
    tone.freq = TimeValue::Constant(45.3);
    tone.pulses.enabled = true;
    tone.pulses.rate = TimeValue::Constant(45.3);
    tone.pulses.pattern = {1, 0.6, 0.8};
    r.layers = {tone};
    Recipe fitted = SoundRenderer::FitToLoop(r);
    EXPECT_DOUBLE_EQ(fitted.layers[0].freq.First(), 45.5);          // 91 cycles in 2 s
    EXPECT_DOUBLE_EQ(fitted.layers[0].pulses.rate.First(), 45.0);   // 30 whole patterns of 3 pulses
}

TEST(Soundgen, RecipeMistakesNameTheirPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"name": "A", "layers": [{"type": "tone", "frq": 40}]})", "$.layers[0].frq: unknown key"},
        {R"({"name": "A", "layers": []})", "$.layers: expected a list of layers"},
        {R"({"layers": [{}]})", "$.name: expected the output name"},
        {R"({"name": "../A", "layers": [{}]})", "$.name: a plain file name is expected, without folders"},
        {R"({"name": "A", "layers": [{"freq": [[0, 100], [0, 50]]}]})", "$.layers[0].freq[1]: times must increase"},
        {R"({"name": "A", "layers": [{"type": "drum"}]})", "$.layers[0].type: expected one of: tone, noise, sequence"},
        {R"({"name": "A", "layers": [{"type": "sequence", "steps": "C4 H2", "instrument": [{}]}]})",
         "$.layers[0].steps: \"H2\" is not a note name (A4, C#3, Bb2), a hit (x, X) or a rest (.)"},
        {R"({"name": "A", "layers": [{"type": "sequence", "steps": "x"}]})",
         "$.layers[0].instrument: a sequence needs a list of instrument layers"},
        {R"({"name": "A", "duration": -1, "layers": [{}]})", "$.duration: expected a number from 0.005000 to 120.000000"},
    };
    for (const Case& c : cases) {
        Recipe r;
        std::string error;
        EXPECT_FALSE(ParseRecipe(c.json, r, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    Recipe r;
    std::string error;
    EXPECT_FALSE(ParseRecipe("{\"name\": ", r, error));
    EXPECT_EQ(error.rfind("not valid JSON", 0), 0u) << error;
}

}  // namespace
}  // namespace soundgen
