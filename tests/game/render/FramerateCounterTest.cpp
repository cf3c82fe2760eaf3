#include "game/render/FramerateCounter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace Pelotan {
namespace {

// Frame lengths are whole binary fractions of a second, so the averages are exact: 1/32 and 1/16
// alternating average 24 per second, seven of 1/32 and one of 1/16 exactly 30, three of 1/16 and one
// of 1/32 exactly 20.
const std::vector<double> k128 = {1.0 / 128}, k16 = {1.0 / 16}, k24 = {1.0 / 32, 1.0 / 16};
const std::vector<double> k30 = {1.0 / 32, 1.0 / 32, 1.0 / 32, 1.0 / 32, 1.0 / 32, 1.0 / 32, 1.0 / 32, 1.0 / 16};
const std::vector<double> k20 = {1.0 / 16, 1.0 / 16, 1.0 / 16, 1.0 / 32};

struct FramerateFixture : ::testing::Test {
    rl::World world;
    rl::Text* text = nullptr;
    FramerateCounter* counter = nullptr;
    void SetUp() override {
        rl::SceneObject* o = world.CreateObject("FPS");
        text = o->AddComponent<rl::Text>();
        counter = o->AddComponent<FramerateCounter>();
        world.Frame(0);  // the very first frame sees no time
    }
    void Frames(const std::vector<double>& lengths, int times) {
        for (int i = 0; i < times; ++i)
            for (double dt : lengths) world.Frame(dt);
    }
    // One read-out interval that holds the pattern four times over, from a fresh count.
    void Interval(const std::vector<double>& lengths) {
        double sum = 0;
        for (double dt : lengths) sum += dt;
        counter->updateInterval = counter->timeleft = float(4 * sum);
        counter->accum = 0;
        counter->frames = 0;
        Frames(lengths, 4);
    }
};

TEST_F(FramerateFixture, ShowsTheAverageRateColouredByBandAndKeepsTheColourAt30And20) {
    struct Case {
        const std::vector<double>* before;  // sets the colour first, or none
        const std::vector<double>* frames;
        const char* shown;
        rl::Color color;
    } cases[] = {
        {nullptr, &k128, "128 FPS", rl::Color::Green()}, {nullptr, &k24, "24 FPS", rl::Color::Yellow()},
        {nullptr, &k16, "16 FPS", rl::Color::Red()},     {&k128, &k30, "30 FPS", rl::Color::Green()},
        {&k24, &k30, "30 FPS", rl::Color::Yellow()},     {&k24, &k20, "20 FPS", rl::Color::Yellow()},
        {&k16, &k20, "20 FPS", rl::Color::Red()},
    };
    for (const Case& c : cases) {
        if (c.before) Interval(*c.before);
        Interval(*c.frames);
        EXPECT_EQ(text->text, c.shown);
        EXPECT_EQ(text->color, c.color) << c.shown;
    }
}

TEST_F(FramerateFixture, UpdatesEveryIntervalOfRealTime) {
    Frames(k16, 7);  // 0.4375 s
    EXPECT_EQ(text->text, "") << "nothing shown before the first half second";
    Frames(k16, 1);
    EXPECT_EQ(text->text, "16 FPS");
    EXPECT_FLOAT_EQ(counter->timeleft, 0.5f) << "restarted";
    EXPECT_EQ(counter->frames, 0);
    Frames(k128, 63);
    EXPECT_EQ(text->text, "16 FPS") << "the next read-out comes only after another half second";
    Frames(k128, 1);
    EXPECT_EQ(text->text, "128 FPS");
}

TEST_F(FramerateFixture, ReadsZeroWhilePaused) {
    Frames(k16, 8);
    EXPECT_EQ(text->text, "16 FPS");
    world.time.SetTimeScale(0);
    Frames(k16, 8);
    EXPECT_EQ(text->text, "0 FPS");
    EXPECT_EQ(text->color, rl::Color::Red());
    world.time.SetTimeScale(1);
    Frames(k128, 64);
    EXPECT_EQ(text->text, "128 FPS");
}

}  // namespace
}  // namespace Pelotan
