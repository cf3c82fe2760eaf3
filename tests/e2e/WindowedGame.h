#pragma once
// Runs the game in a window of its own virtual display, on Low quality, quietly; the shell's status.
// Under the leak checker the window system's libraries (dbus, Mesa) report their own leaks at exit;
// they are not the game's, so the child runs without leak detection.
#include <cstdlib>
#include <string>

namespace rl::test {

inline int RunWindowedGame(const std::string& args) {
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 timeout 280 xvfb-run -a -s '-screen 0 1280x720x24' ") +
                            RL_REDLINE_BIN + " " + args + " --quality Low --log-level error > /dev/null 2>&1";
    return std::system(cmd.c_str());
}

}  // namespace rl::test
