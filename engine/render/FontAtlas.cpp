/*
 * Bakes code points 32 to 255 of a font into one texture and turns UTF-8 text into textured quads.
 * Load reads the file, packs the glyphs into a bitmap, flips it for GL and fills a glyph table
 * indexed by code point. Layout decodes the text and walks that table with a pen position;
 * MeasureWidth runs the same walk for its width. Default shares loaded fonts through a cache.
 */
#include "engine/render/FontAtlas.h"

#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace rl {

namespace {

constexpr int kFirst = 32;
// 224 glyphs; the size estimate in Load repeats that number, so change both together.
constexpr int kCount = 256 - kFirst;

// Decodes one code point; malformed bytes read as '?'.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    // The caller must ensure i < s.size(); at least one byte is consumed, so Layout's loop always
    // advances.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // A byte that does not continue the sequence stays unread and starts the next call. C3 A9
        // gives (3 << 6) | 0x29 = 233.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

std::shared_ptr<FontAtlas> FontAtlas::Load(const std::string& ttfPath, float pixelHeight) {
    // A font file is a few hundred kilobytes; anything far beyond that is not one.
    std::string bytes, error;
    if (!BoundedFile::Read(ttfPath, bytes, error, size_t(32) << 20)) Log::Error(Str("Font \"", ttfPath, "\": ", error));
    std::vector<unsigned char> ttf(bytes.begin(), bytes.end());
    stbtt_fontinfo info;
    if (ttf.empty() || stbtt_GetNumberOfFonts(ttf.data()) <= 0 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::Error(Str("Font \"", ttfPath, "\" could not be read; text will not be drawn"));
        return nullptr;
    }
    if (pixelHeight < 4) pixelHeight = 4;
    // Small sizes are oversampled for crisp edges; the atlas grows until every glyph fits.
    const int oversample = pixelHeight < 40 ? 2 : 1;
    int size = 256;
    // Estimates the glyph area to save failed packing rounds: at 48 px it is about 795,000 texels,
    // so 512 is too small and 1024 is taken.
    while (size < 4096 && float(size) * float(size) < 2.2f * 224.0f * (pixelHeight * float(oversample)) * (pixelHeight * float(oversample)) * 0.7f)
        size *= 2;
    std::vector<unsigned char> bitmap;
    std::vector<stbtt_packedchar> packed(kCount);
    for (;; size *= 2) {
        bitmap.assign(size_t(size) * size_t(size), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), size, size, 0, 1, nullptr)) {
            Log::Error(Str("Font \"", ttfPath, "\": no memory for the glyph atlas"));
            return nullptr;
        }
        stbtt_PackSetOversampling(&pc, unsigned(oversample), unsigned(oversample));
        int packedOk = stbtt_PackFontRange(&pc, ttf.data(), 0, pixelHeight, kFirst, kCount, packed.data());
        stbtt_PackEnd(&pc);
        if (packedOk) break;
        // At 4096 the partial result is kept rather than growing further.
        if (size >= 4096) {
            Log::Warning(Str("Font \"", ttfPath, "\" at ", pixelHeight, " px did not fit its atlas; some glyphs are missing"));
            break;
        }
    }

    auto font = std::shared_ptr<FontAtlas>(new FontAtlas());
    font->pixelHeight_ = pixelHeight;
    float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    font->ascent_ = float(asc) * scale;
    font->descent_ = float(desc) * scale;
    // desc is negative, so subtracting it adds the depth below the baseline.
    font->lineHeight_ = float(asc - desc + gap) * scale;

    // GL rows run bottom to top: flip the atlas and the glyph rows with it.
    auto atlas = std::make_shared<Texture>(size, size, TextureFormat::Alpha8, true);
    atlas->name = ttfPath;
    std::vector<unsigned char> flipped(bitmap.size());
    for (int y = 0; y < size; ++y)
        std::copy_n(&bitmap[size_t(size - 1 - y) * size_t(size)], size_t(size), &flipped[size_t(y) * size_t(size)]);
    atlas->SetPixels(flipped.data());
    font->atlas_ = atlas;

    // Entries 0 to 31 stay invisible with no advance; Layout never looks them up.
    font->glyphs_.assign(256, Glyph{0, 0, 0, 0, 0, 0, 0, 0, 0, false});
    for (int i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // The pen starts at 0 for each glyph, so x comes back as its advance.
        stbtt_GetPackedQuad(packed.data(), size, size, i, &x, &y, &q, 0);
        Glyph& g = font->glyphs_[size_t(kFirst + i)];
        // stb lays out with y down; ours is y up from the baseline.
        int glyph = stbtt_FindGlyphIndex(&info, kFirst + i);
        // Glyph 0 means the font lacks the character; it and blanks such as the space draw nothing
        // but keep their advance.
        bool inked = glyph != 0 && !stbtt_IsGlyphEmpty(&info, glyph) && q.x1 > q.x0;
        // Negating y swaps top and bottom: -30..2 becomes -2..30. The v coordinates swap likewise
        // to match the flipped rows.
        g = {q.x0, -q.y1, q.x1, -q.y0, q.s0, 1.0f - q.t1, q.s1, 1.0f - q.t0, x, inked};
    }
    return font;
}

std::shared_ptr<FontAtlas> FontAtlas::Default(float pixelHeight) {
    static std::map<int, std::shared_ptr<FontAtlas>> cache;
    // Sizes round to whole pixels, so 47.6 and 48 share one atlas.
    int key = int(pixelHeight + 0.5f);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto font = Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", float(key));
    // A failed load is cached as null too, so that size is not tried again.
    cache[key] = font;
    return font;
}

float FontAtlas::Layout(std::string_view utf8, std::vector<GlyphQuad>& out) const {
    float x = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp < uint32_t(kFirst) || cp > 255) cp = '?';
        const Glyph& g = glyphs_[cp];
        if (g.visible) out.push_back({x + g.x0, g.y0, x + g.x1, g.y1, g.u0, g.v0, g.u1, g.v1});
        x += g.advance;
    }
    return x;
}

float FontAtlas::MeasureWidth(std::string_view utf8) const {
    std::vector<GlyphQuad> scratch;
    return Layout(utf8, scratch);
}

}  // namespace rl
