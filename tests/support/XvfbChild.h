#pragma once
// Screenshot tests draw in a child process started through xvfb-run, so the test binary itself
// needs no display: the parent re-runs its own executable with one test selected and an
// environment variable telling the child where to write.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rl::test {

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    for (size_t start = 0; start <= p.size();) {
        size_t end = p.find(':', start);
        std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Runs this executable's test `filter` under xvfb-run (a 1280 x 720 screen) with env=value set;
// returns the child's wait status, or -1 when it could not be started.
inline int RunUnderXvfb(const char* env, const std::string& value, const std::string& filter) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        setenv(env, value.c_str(), 1);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string gtestFilter = "--gtest_filter=" + filter;
        execlp("timeout", "timeout", "300", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", self.c_str(), gtestFilter.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// One pixel of an RGBA screenshot, read at the [x, y] position a drawing child reported.
struct Pixel {
    int r, g, b;
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

inline Pixel PixelAt(const std::vector<uint8_t>& img, int w, const nlohmann::json& xy) {
    size_t i = (size_t(xy[1].get<int>()) * size_t(w) + size_t(xy[0].get<int>())) * 4;
    return {img[i], img[i + 1], img[i + 2]};
}

}  // namespace rl::test
