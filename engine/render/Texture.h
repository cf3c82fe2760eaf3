#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/math/Color.h"

namespace rl {

enum class TextureFormat { RGBA32, Alpha8 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };
RL_ENUM_NAMES(FilterMode, "Point", "Bilinear", "Trilinear")
RL_ENUM_NAMES(WrapMode, "Repeat", "Clamp")

// A 2D image kept in memory and uploaded to GL when first drawn after a change. Works without GL
// (headless runs keep the pixels only). Rows run bottom to top, as GL samples them.
class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = true);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // PNG/JPEG/TGA/BMP file; nullptr with a logged error when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& file);
    // While deferred (counted: each DeferDecoding(true) is undone by one DeferDecoding(false)), Load
    // checks a file's header and keeps its bytes; the pixels are decoded when first read or drawn.
    // A run nobody watches so never decodes a picture it does not use.
    static void DeferDecoding(bool defer);
    bool DecodePending() const { return pending_ != nullptr; }
    // 1x1 white, the stand-in for a missing "_MainTex".
    static std::shared_ptr<Texture> White();

    std::string name;
    std::string assetPath;  // relative to the assets root when loaded from there; empty when made in code
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    int BytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 1; }

    const std::vector<uint8_t>& Pixels() const {
        if (pending_) Decode();
        return pixels_;
    }
    // Whole image (width * height * bytes per pixel, bottom row first).
    void SetPixels(const uint8_t* data);
    // A sub-rectangle, rows bottom first; clipped to the image.
    void SetRegion(int x, int y, int w, int h, const uint8_t* data);
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Changes size; the contents are cleared.
    void Resize(int width, int height);

    // GL texture name, uploading pending changes first. Needs a current GL context.
    virtual uint32_t GlId();
    void ReleaseGl();

protected:
    int width_, height_;
    TextureFormat format_;
    bool mipmaps_;
    mutable std::vector<uint8_t> pixels_;
    // The file's bytes while decoding is put off; decoded (and dropped) at first use of the pixels.
    mutable std::unique_ptr<std::string> pending_;
    void Decode() const;
    bool dirty_ = true;
    bool fullUpload_ = true;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
    uint32_t glId_ = 0;
    uint32_t glGeneration_ = 0;
    FilterMode uploadedFilter_ = FilterMode::Bilinear;
    WrapMode uploadedWrap_ = WrapMode::Repeat;
    void ApplySampling();
};

}  // namespace rl
