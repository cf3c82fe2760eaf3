/*
 * Checks that opening a window without a display returns null and ends the log with a helpful
 * error, while guards put the changed environment back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Window.h"
#include "tests/support/LogCapture.h"

namespace rl {
namespace {

// Restores an environment variable when the test ends.
struct EnvGuard {
    std::string name;
    std::string old;
    // Tells a variable that was unset from one set to an empty string.
    bool had;
    explicit EnvGuard(const char* n) : name(n) {
        const char* v = std::getenv(n);
        had = v != nullptr;
        // Copied, because a later setenv or unsetenv may invalidate the pointer from getenv.
        if (had) old = v;
    }
    ~EnvGuard() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

TEST(Window, NoDisplayGivesAClearErrorAndNoWindow) {
    EnvGuard display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Naming the x11 driver keeps SDL from choosing one that needs no display.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    test::LogCapture log;
    auto w = Window::Open({});
    EXPECT_EQ(w, nullptr);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().level, LogLevel::Error);
    EXPECT_NE(log.Lines().back().text.find("(run with --headless to play without a window)"), std::string::npos)
        << log.Lines().back().text;
}

}  // namespace
}  // namespace rl
