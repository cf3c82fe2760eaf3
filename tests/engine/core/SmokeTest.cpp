/*
 * Runs an empty World for one second and checks its game time.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

TEST(World, RunsEmptyFrames) {
    rl::World w;
    w.RunFor(1.0);
    EXPECT_NEAR(w.time.gameTime, 1.0, 1e-6);
}
