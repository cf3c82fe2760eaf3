/*
 * Keeps an image's pixels in memory and mirrors them to a GL texture on demand. Writes touch only
 * the memory copy and note what changed, either a bounding rectangle or the whole image; GlId then
 * uploads that part and returns the texture name. A texture loaded while decoding is deferred
 * holds the file's bytes instead of pixels, and whatever needs the pixels calls Decode first. GL
 * names are tied to the context generation that made them, so a texture outlives its context and
 * is uploaded again in the next one.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"
#include "engine/render/ImageFile.h"

namespace rl {

namespace {
// Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5 + 0.5, which is 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
int deferredDecoding = 0;
}  // namespace

// The count stops at 0, so a stray DeferDecoding(false) cannot cancel out a later
// DeferDecoding(true).
void Texture::DeferDecoding(bool defer) { deferredDecoding = std::max(0, deferredDecoding + (defer ? 1 : -1)); }

Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format), mipmaps_(mipmaps) {
    pixels_.assign(size_t(width_) * size_t(height_) * size_t(BytesPerPixel()), 0);
}

Texture::~Texture() { ReleaseGl(); }

std::shared_ptr<Texture> Texture::Load(const std::string& file) {
    int w = 0, h = 0;
    // The header supplies the size, so Width and Height are right before any pixel is decoded.
    if (deferredDecoding > 0) {
        auto bytes = std::make_unique<std::string>();
        if (!ImageFile::ReadHeader(file, *bytes, w, h)) return nullptr;
        auto t = std::make_shared<Texture>(0, 0);  // 1x1 until the size is set: no pixels are made yet
        t->name = file;
        t->width_ = w;
        t->height_ = h;
        t->pixels_.clear();
        t->pending_ = std::move(bytes);
        return t;
    }
    std::vector<uint8_t> data = ImageFile::Read(file, w, h, true);
    if (data.empty()) return nullptr;
    auto t = std::make_shared<Texture>(w, h);
    t->name = file;
    t->SetPixels(data.data());
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    // One texture is shared by all callers, so a change to its pixels or sampling shows wherever
    // it is used.
    static std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, TextureFormat::RGBA32, false);
        t->name = "White";
        const uint8_t px[4] = {255, 255, 255, 255};
        t->SetPixels(px);
        return t;
    }();
    return white;
}

void Texture::Decode() const {
    // Moving the bytes out marks the decode as done and frees them on return, so a picture that
    // fails is not tried again.
    std::unique_ptr<std::string> bytes = std::move(pending_);
    int w = 0, h = 0;
    std::vector<uint8_t> data = ImageFile::Decode(name, *bytes, w, h, true);
    // The size must match the header's, because callers may already have used Width and Height and
    // the upload reads exactly that many bytes.
    if (w == width_ && h == height_ && data.size() == size_t(width_) * size_t(height_) * size_t(BytesPerPixel())) {
        pixels_ = std::move(data);
        return;
    }
    // The header read well but the picture does not: white, as a missing texture draws.
    if (!data.empty()) Log::Error(Str("Image \"", name, "\" decoded to ", w, "x", h, " pixels, not ", width_, "x", height_));
    pixels_.assign(size_t(width_) * size_t(height_) * size_t(BytesPerPixel()), 255);
}

void Texture::SetPixels(const uint8_t* data) {
    // Every pixel is about to be replaced, so bytes still waiting to be decoded are dropped.
    pending_.reset();
    pixels_.resize(size_t(width_) * size_t(height_) * size_t(BytesPerPixel()));
    std::memcpy(pixels_.data(), data, pixels_.size());
    dirty_ = true;
    fullUpload_ = true;
}

void Texture::SetRegion(int x, int y, int w, int h, const uint8_t* data) {
    // Only part of the image is written, so the rest has to be decoded first.
    if (pending_) Decode();
    int x0 = std::max(0, x), y0 = std::max(0, y);
    // With x = -2 and w = 5, columns 0 to 2 are written, and each source row is read from its
    // third pixel on.
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    size_t bpp = size_t(BytesPerPixel());
    for (int row = y0; row < y1; ++row) {
        // Source rows stay w pixels apart even when clipped, so data must hold the whole unclipped
        // rectangle.
        const uint8_t* src = data + (size_t(row - y) * size_t(w) + size_t(x0 - x)) * bpp;
        std::memcpy(&pixels_[(size_t(row) * size_t(width_) + size_t(x0)) * bpp], src, size_t(x1 - x0) * bpp);
    }
    // A clean texture starts a new rectangle and a partly dirty one grows it: pixels (1, 1) and
    // (8, 8) give 1, 1 to 9, 9, ends excluded. A pending full upload already covers the region.
    if (!dirty_) {
        dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
        fullUpload_ = false;
    } else if (!fullUpload_) {
        dirtyX0_ = std::min(dirtyX0_, x0), dirtyY0_ = std::min(dirtyY0_, y0);
        dirtyX1_ = std::max(dirtyX1_, x1), dirtyY1_ = std::max(dirtyY1_, y1);
    }
    dirty_ = true;
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    // Alpha8 has one byte per pixel, and SetRegion reads just px[0], so alpha is moved there.
    if (format_ == TextureFormat::Alpha8) px[0] = px[3];
    SetRegion(x, y, 1, 1, px);
}

Color Texture::GetPixel(int x, int y) const {
    if (pending_) Decode();
    // Reads outside the image take the nearest edge pixel, whereas SetPixel ignores such
    // positions.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    size_t i = (size_t(y) * size_t(width_) + size_t(x)) * size_t(BytesPerPixel());
    if (format_ == TextureFormat::Alpha8) return {1, 1, 1, pixels_[i] / 255.0f};
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::Resize(int width, int height) {
    pending_.reset();
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(size_t(width_) * size_t(height_) * size_t(BytesPerPixel()), 0);
    // The next GlId makes a new texture, so a name fetched before a resize must not be kept.
    ReleaseGl();
    dirty_ = true;
    fullUpload_ = true;
}

void Texture::ApplySampling() {
    GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps the filter must not ask for them: GL treats a texture with missing levels as
    // incomplete and does not sample its image.
    GLint min = filter == FilterMode::Point ? GL_NEAREST
                : (mipmaps_ ? (filter == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                            : GL_LINEAR);
    GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    uploadedFilter_ = filter;
    uploadedWrap_ = wrap;
}

uint32_t Texture::GlId() {
    // While decoding is pending pixels_ is empty, so this must come before any upload.
    if (pending_) Decode();
    if (glId_ && glGeneration_ != GlContext::Generation()) glId_ = 0;  // made by a context that is gone
    if (!glId_) {
        glGenTextures(1, &glId_);
        glGeneration_ = GlContext::Generation();
        dirty_ = true;
        fullUpload_ = true;
        glBindTexture(GL_TEXTURE_2D, glId_);
        ApplySampling();
    }
    // This path binds nothing, so callers must bind the returned name themselves. A changed filter
    // or wrap mode alone goes on to ApplySampling without an upload.
    if (!dirty_ && uploadedFilter_ == filter && uploadedWrap_ == wrap) return glId_;
    glBindTexture(GL_TEXTURE_2D, glId_);
    GLenum fmt = format_ == TextureFormat::RGBA32 ? GL_RGBA : GL_RED;
    // Rows are packed tightly. With GL's default alignment of 4, an Alpha8 row 5 pixels wide would
    // be read as 8 bytes and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (dirty_) {
        if (fullUpload_) {
            glTexImage2D(GL_TEXTURE_2D, 0, format_ == TextureFormat::RGBA32 ? GL_RGBA8 : GL_R8, width_, height_, 0, fmt,
                         GL_UNSIGNED_BYTE, pixels_.data());
        } else {
            // The rectangle is read straight out of the full image, so GL needs the full row width
            // to step between rows. It is set back to 0 below, or later uploads would use this
            // width.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
            size_t bpp = size_t(BytesPerPixel());
            glTexSubImage2D(GL_TEXTURE_2D, 0, dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_, fmt,
                            GL_UNSIGNED_BYTE, &pixels_[(size_t(dirtyY0_) * size_t(width_) + size_t(dirtyX0_)) * bpp]);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        if (format_ == TextureFormat::Alpha8) {
            // Sampled as white with alpha, so text and masks tint like colour images.
            GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        // The smaller levels are made from level 0, so they would show the old picture if not
        // remade after each upload.
        if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
        dirty_ = false;
        fullUpload_ = false;
    }
    ApplySampling();
    return glId_;
}

void Texture::ReleaseGl() {
    // A new context can hand out the same numbers again, so a name from an earlier generation is
    // just forgotten; deleting it could remove another texture.
    if (glId_ && GlContext::Alive() && glGeneration_ == GlContext::Generation()) glDeleteTextures(1, &glId_);
    glId_ = 0;
}

}  // namespace rl
