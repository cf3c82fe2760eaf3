#pragma once
#include <cstddef>
#include <string>

namespace rl {

// Reads a whole file, but never more than a limit: a file that grows without end (a device, a
// runaway writer) or is far larger than any game file is refused instead of filling memory.
class BoundedFile {
public:
    // Every data file the game reads (scenes, templates, meshes, sounds, scripts) fits in this.
    static constexpr size_t kDefaultLimit = size_t(256) << 20;

    // True with text filled; false with error ("cannot open the file", "larger than N bytes").
    static bool Read(const std::string& path, std::string& text, std::string& error, size_t limit = kDefaultLimit);
};

}  // namespace rl
