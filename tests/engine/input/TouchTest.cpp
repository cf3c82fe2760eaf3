/*
 * Follows fingers through TouchTracker and the mouse acting as a finger through Input. Touches
 * change phase at BeginFrame, so a finger that goes down and up in one frame still shows Began
 * first and Ended a frame later.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/TouchTracker.h"

using namespace rl;

TEST(Touches, TapWithinOneFrameShowsBothPhases) {
    TouchTracker t;
    t.BeginFrame(0.1f);
    t.Down(7, {10, 10});
    t.Up(7, {12, 10});
    ASSERT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.Touches()[0].phase, TouchPhase::Began);
    t.BeginFrame(0.1f);
    ASSERT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.Touches()[0].phase, TouchPhase::Ended);
    t.BeginFrame(0.1f);
    EXPECT_EQ(t.Count(), 0u);
}

TEST(Touches, FingerIdsAreSmallAndReused) {
    TouchTracker t;
    t.BeginFrame(0.1f);
    t.Down(1000, {0, 0});
    t.Down(2000, {5, 5});
    EXPECT_EQ(t.Touches()[0].fingerId, 0);
    EXPECT_EQ(t.Touches()[1].fingerId, 1);
    t.BeginFrame(0.1f);
    t.Up(1000, {0, 0});
    t.BeginFrame(0.1f);
    // Finger 1000 is gone by now, so its number 0 is free again. The new touch takes it but is
    // added at the end of the list: position and fingerId are different things.
    t.Down(3000, {1, 1});
    ASSERT_EQ(t.Count(), 2u);
    EXPECT_EQ(t.Touches()[1].fingerId, 0);
    t.CancelAll();
    EXPECT_EQ(t.Touches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(t.Touches()[1].phase, TouchPhase::Began);  // went down this frame: its end shows next frame
}

TEST(Touches, MouseCanPlayOneFinger) {
    Input in;
    in.simulateTouchWithMouse = true;
    in.SetScreenSize(800, 600);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;  // window points from the top
    in.BeginFrame(0.1f);
    in.HandleEvent(e);
    ASSERT_EQ(in.TouchCount(), 1);
    // Input counts y from the bottom: 600 - 50 = 550.
    EXPECT_EQ(in.GetTouch(0).position, Vector2(100, 550));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    in.BeginFrame(0.1f);
    e.type = SDL_MOUSEMOTION;
    // SDL_Event is a union, so the motion fields overwrite the button fields; the type set above
    // decides which are read.
    e.motion.x = 120;
    e.motion.y = 50;
    in.HandleEvent(e);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(20, 0));
    EXPECT_EQ(in.MousePosition(), Vector2(120, 550));
    in.simulateTouchWithMouse = false;
    in.BeginFrame(0.1f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(5).phase, TouchPhase::Began);  // out of range: logged, default touch
}
