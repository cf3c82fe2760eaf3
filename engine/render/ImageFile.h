#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rl {

// PNG files of RGBA pixels, top row first.
class ImageFile {
public:
    // Logs and returns false when the file cannot be written.
    static bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
    // Limits on what is read: files beyond them are refused with a logged reason.
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;
    static constexpr int kMaxSide = 8192;

    // PNG, JPEG, TGA or BMP as RGBA, top row first (or bottom first, as GL wants textures).
    // Empty on failure (logged).
    static std::vector<uint8_t> Read(const std::string& path, int& width, int& height, bool bottomRowFirst = false);
    // The two halves of Read: the file's bytes and the picture's size, checked against the limits
    // (false, logged, when refused); then the pixels from those bytes (empty on failure, logged).
    static bool ReadHeader(const std::string& path, std::string& bytes, int& width, int& height);
    static std::vector<uint8_t> Decode(const std::string& path, const std::string& bytes, int& width, int& height,
                                       bool bottomRowFirst = false);
};

}  // namespace rl
