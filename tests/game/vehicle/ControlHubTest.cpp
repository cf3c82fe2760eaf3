/*
 * Pins controlHub's default values and its number of registered fields, and checks that values set
 * on one bike carry over to an instantiated copy.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/vehicle/controlHub.h"

using Pelotan::controlHub;

TEST(ControlHub, StartsWithTopSpeed400AndEverythingElseZero) {
    rl::World w;
    auto* hub = w.CreateObject("Bike")->AddComponent<controlHub>();
    EXPECT_EQ(hub->topSpeed, 400.0f);
    EXPECT_EQ(hub->currentSpeed, 0.0f);
    EXPECT_FALSE(hub->respawn);
    // Registering or dropping a field changes this count, so the number must move together with
    // the type.
    EXPECT_EQ(rl::TypeOf<controlHub>().fields.Fields().size(), 36u);
}

TEST(ControlHub, TemplateValuesSurviveACopy) {
    rl::World w;
    auto* original = w.CreateObject("Bike");
    auto* hub = original->AddComponent<controlHub>();
    hub->topSpeed = 280;
    hub->MinEngineRPM = 1200;
    auto* copy = w.Instantiate(*original);
    auto* copied = copy->GetComponent<controlHub>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->topSpeed, 280.0f);
    EXPECT_EQ(copied->MinEngineRPM, 1200.0f);
    EXPECT_EQ(copy->Name(), "Bike(Clone)");
}
