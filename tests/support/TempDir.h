#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rl::test {

// A fresh, empty folder under the system's temporary folder, removed with everything in it when the
// test's scope ends (also when an assertion ends the test early).
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag = "rl") {
        path = std::filesystem::temp_directory_path() /
               (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    static inline int counter = 0;
};

}  // namespace rl::test
