/*
 * Checks how a time trial starts its clocks and that its laps have no end. The first test rides
 * without a clock, then calls the line's trigger handler by hand and follows the component until
 * it is gone. The second rides into the third lap and expects the race to stay open.
 */
#include <gtest/gtest.h>

#include "game/race/TimeTrialConfig.h"
#include "tests/game/race/RaceFixture.h"
#include "tests/support/LogCapture.h"

using namespace Pelotan;
using Pelotan::test::RaceFixture;

TEST(TimeTrialConfig, FlyingStartRunsTheClocksFromTheLine) {
    rl::test::LogCapture log;
    RaceFixture f(RaceType::TimeTrial);
    auto r = f.AddRacer("You", RaceFixture::kGrid, true);
    auto* config = r.object->AddComponent<TimeTrialConfig>();
    // The component destroys itself later, which leaves the raw pointer dangling, so the last
    // checks ask this handle instead.
    rl::Ref<rl::Component> configRef(config);
    f.Ready();
    f.Run(0.1f);
    EXPECT_EQ(f.race->_raceState, RaceState::Racing);
    EXPECT_EQ(log.Count("Race info (5 s): Auto Drive..."), 1u);
    EXPECT_TRUE(r.stats->infiniteLaps);
    r.rider->speed = 40;
    f.Run(0.5f);
    EXPECT_FALSE(f.race->raceStarted);
    EXPECT_EQ(r.stats->lapTimeCounter, 0) << "no clock before the line";

    rl::SceneObject& line = f.finishVolume->Object();
    struct Case {
        std::string tag;
        bool starts;
    } cases[] = {{"Untagged", false}, {"Finish", true}};
    // Untagged has to come first, as both cases share one race.
    for (const Case& k : cases) {
        line.SetTag(k.tag);
        config->OnTriggerEnter(*f.finishVolume);
        EXPECT_EQ(f.race->raceStarted, k.starts) << k.tag;
        EXPECT_EQ(config->runningRoutine, k.starts) << k.tag;
    }
    f.Run(0.5f);
    EXPECT_GT(r.stats->lapTimeCounter, 0.4f);
    EXPECT_TRUE(configRef) << "the start stays a second";
    // With the 0.5 s before, this is 1.1 s after the trigger.
    f.Run(0.6f);
    EXPECT_FALSE(configRef) << "then the component removes itself";
    EXPECT_EQ(r.stats->lap, 1) << "leaving the line at the start counts nothing";
}

TEST(TimeTrialConfig, LapsNeverFinishTheRace) {
    RaceFixture f(RaceType::TimeTrial, 1);
    auto r = f.AddRacer("You", RaceFixture::kGrid, true);
    f.Ready();
    f.Start();
    r.rider->speed = 80;
    ASSERT_TRUE(f.RunUntil([&] { return r.stats->lap >= 3; }));
    EXPECT_FALSE(r.stats->finishedRace);
    EXPECT_FALSE(f.race->raceCompleted);
}
