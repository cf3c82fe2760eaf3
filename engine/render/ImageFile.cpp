/*
 * Writes RGBA pixels as PNG and decodes image files to RGBA through stb, which is compiled
 * privately into this translation unit. Reading has two steps: ReadHeader loads the file and
 * checks the size it claims, then Decode turns those same bytes into pixels. Read chains them; a
 * caller using the halves must run ReadHeader first, because Decode does not check the side limit
 * itself.
 */
#include "engine/render/ImageFile.h"

#include <algorithm>
#include <cstring>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace rl {

bool ImageFile::WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // A larger buffer is accepted, a smaller one is not: 2 x 2 pixels need 16 bytes. Widening to
    // size_t before multiplying avoids int overflow.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        Log::Error(Str("Screenshot \"", path, "\" not written: no image"));
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error(Str("Screenshot \"", path, "\" could not be written (", std::strerror(errno), ")"));
        return false;
    }
    return true;
}

bool ImageFile::ReadHeader(const std::string& path, std::string& bytes, int& width, int& height) {
    width = height = 0;
    std::string error;
    if (!BoundedFile::Read(path, bytes, error, kMaxFileBytes)) {
        Log::Error(Str("Image \"", path, "\" could not be read: ", error));
        return false;
    }
    // A small compressed file can claim a huge picture: the size is checked before it is decoded.
    auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    int n = 0;
    // stb takes the length as an int, so a longer buffer is refused before the cast.
    if (bytes.size() > size_t(INT32_MAX) || !stbi_info_from_memory(encoded, int(bytes.size()), &width, &height, &n)) {
        Log::Error(Str("Image \"", path, "\" could not be read: ", stbi_failure_reason()));
        width = height = 0;
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        Log::Error(Str("Image \"", path, "\" could not be read: ", width, "x", height, " pixels is beyond ", kMaxSide,
                       " on a side"));
        width = height = 0;
        return false;
    }
    return true;
}

std::vector<uint8_t> ImageFile::Decode(const std::string& path, const std::string& bytes, int& width, int& height,
                                       bool bottomRowFirst) {
    int n = 0;
    // The last argument asks for four channels whatever the file holds; n only receives the file's
    // own count.
    stbi_uc* data = bytes.size() > size_t(INT32_MAX) ? nullptr
                    : stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &width,
                                            &height, &n, 4);
    if (!data) {
        Log::Error(Str("Image \"", path, "\" could not be read: ", stbi_failure_reason()));
        width = height = 0;
        return {};
    }
    std::vector<uint8_t> out(data, data + size_t(width) * size_t(height) * 4);
    stbi_image_free(data);
    if (bottomRowFirst) {
        size_t row = size_t(width) * 4;
        // Stops halfway, or each pair would be swapped back. Of 5 rows, 0 trades with 4 and 1 with
        // 3, while row 2 stays.
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(out.begin() + std::ptrdiff_t(size_t(y) * row), out.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                             out.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row));
    }
    return out;
}

std::vector<uint8_t> ImageFile::Read(const std::string& path, int& width, int& height, bool bottomRowFirst) {
    std::string bytes;
    if (!ReadHeader(path, bytes, width, height)) return {};
    return Decode(path, bytes, width, height, bottomRowFirst);
}

}  // namespace rl
