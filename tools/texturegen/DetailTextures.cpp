#include "tools/texturegen/DetailTextures.h"

#include <algorithm>
#include <cmath>

#include "tools/texturegen/TileNoise.h"

namespace texturegen {

namespace {

Image Blank(int size) {
    Image img;
    img.width = img.height = size;
    img.rgba.assign(size_t(size) * size_t(size) * 4, 255);
    return img;
}

uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Put(Image& img, int x, int y, float r, float g, float b, float a = 1) {
    uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    p[0] = Byte(r), p[1] = Byte(g), p[2] = Byte(b), p[3] = Byte(a);
}

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A bump centred on c, half-width w (1 at the centre, 0 beyond w).
float Band(float x, float c, float w) { return 1 - Smooth(0, w, std::fabs(x - c)); }

}  // namespace

Image Asphalt(int size, uint32_t seed) {
    TileNoise n(seed);
    Image img = Blank(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float grain = n.Hash(x, y, 1) * 0.5f + n.Hash(x / 2, y / 2, 2) * 0.5f;
            float patches = n.Fractal(u, v, 4, 3);
            // Tyre lines: each lane's wheels wear two strips a little apart.
            float wear = 0;
            for (float c : {0.22f, 0.30f, 0.70f, 0.78f}) wear = std::max(wear, Band(u, c, 0.06f));
            wear *= 0.75f + 0.25f * n.At(u, v, 8);
            float dust = Band(u, 0.5f, 0.12f) * 0.5f + (Band(u, 0.0f, 0.08f) + Band(u, 1.0f, 0.08f)) * 0.6f;
            float k = 0.80f + 0.22f * (grain - 0.5f) * (1 - 0.6f * wear) + 0.12f * (patches - 0.5f) - 0.12f * wear + 0.10f * dust;
            // Rare light stones in the mix.
            if (n.Hash(x, y, 3) > 0.985f) k += 0.12f;
            Put(img, x, y, k, k, k * 1.01f);
        }
    return img;
}

Image Grass(int size, uint32_t seed) {
    TileNoise n(seed);
    Image img = Blank(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float clumps = n.Fractal(u, v, 4, 4);
            // Blades: fine streaks, bent a little by a coarser noise.
            float blades = n.At(u, v + n.At(u, v, 16) * 0.02f, 64);
            float dry = Smooth(0.55f, 0.8f, n.Fractal(u, v, 2, 2));
            float k = 0.70f + 0.30f * clumps + 0.18f * (blades - 0.5f);
            Put(img, x, y, k * (0.92f + 0.25f * dry), k * (1.02f + 0.05f * dry), k * (0.85f - 0.1f * dry));
        }
    return img;
}

Image Gravel(int size, uint32_t seed) {
    TileNoise n(seed);
    Image img = Blank(size);
    const int cells = std::max(4, size / 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float fx = (float(x) + 0.5f) / float(size) * float(cells), fy = (float(y) + 0.5f) / float(size) * float(cells);
            int cx = int(fx), cy = int(fy);
            // The nearest stone centre among the neighbouring cells (wrapping): pebbles with dark gaps.
            float best = 9, second = 9, tone = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int gx = ((cx + dx) % cells + cells) % cells, gy = ((cy + dy) % cells + cells) % cells;
                    float px = float(cx + dx) + n.Hash(gx, gy, 4), py = float(cy + dy) + n.Hash(gx, gy, 5);
                    float d = std::hypot(fx - px, fy - py);
                    if (d < best) second = best, best = d, tone = n.Hash(gx, gy, 6);
                    else if (d < second) second = d;
                }
            float edge = Smooth(0.0f, 0.25f, second - best);
            float k = (0.55f + 0.45f * edge) * (0.80f + 0.35f * tone) + 0.06f * (n.Hash(x, y, 7) - 0.5f);
            Put(img, x, y, k * 1.02f, k, k * 0.95f);
        }
    return img;
}

Image Sand(int size, uint32_t seed) {
    TileNoise n(seed);
    Image img = Blank(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            // Wind ripples: low ridges across v, wavering along u; a whole number of them per tile.
            float phase = v * 12.0f + 0.6f * n.Fractal(u, v, 4, 2);
            float ripple = 0.5f + 0.5f * std::sin(phase * 2.0f * 3.14159265f);
            float grain = n.Hash(x, y, 8);
            float damp = n.Fractal(u, v, 3, 3);
            float k = 0.86f + 0.08f * (ripple - 0.5f) + 0.10f * (grain - 0.5f) + 0.10f * (damp - 0.5f);
            Put(img, x, y, k * 1.01f, k, k * 0.97f);
        }
    return img;
}

Image Concrete(int size, uint32_t seed) {
    TileNoise n(seed);
    Image img = Blank(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float stains = n.Fractal(u, v, 3, 4);
            float pores = n.Hash(x, y, 8) > 0.97f ? -0.1f : 0.0f;
            // Slab joints at the tile's edges and half way.
            float joint = std::max(Band(u, 0.0f, 0.006f) + Band(u, 1.0f, 0.006f), Band(v, 0.0f, 0.006f) + Band(v, 1.0f, 0.006f));
            float k = 0.84f + 0.16f * (stains - 0.5f) + 0.05f * (n.Hash(x, y, 9) - 0.5f) + pores - 0.25f * joint;
            Put(img, x, y, k, k * 0.99f, k * 0.97f);
        }
    return img;
}

namespace {

// The facade by day, or the same storeys by night: dark walls and most windows lit warm (the
// panes lit by day among them), drawn unlit so they glow.
Image FacadeImage(int size, uint32_t seed, bool night) {
    TileNoise n(seed);
    Image img = Blank(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float wall = 0.86f + 0.10f * (n.Fractal(u, v, 4, 3) - 0.5f) + 0.03f * (n.Hash(x, y, 10) - 0.5f);
            float r = wall, g = wall, b = wall;
            // Two storeys (v), two windows each (u); v = 0 is the top row of the image.
            float su = std::fmod(u * 2, 1.0f), sv = std::fmod(v * 2, 1.0f);
            int storey = int(v * 2), column = int(u * 2);
            bool frame = su > 0.22f && su < 0.78f && sv > 0.18f && sv < 0.72f;
            bool glass = su > 0.26f && su < 0.74f && sv > 0.22f && sv < 0.68f;
            if (frame) r = g = b = 0.95f;
            if (glass) {
                // Glass: dark blue-grey with a sky sheen towards the top, some panes lit warm.
                float sheen = (0.68f - sv) / 0.46f;
                bool lit = n.Hash(column, storey, 11) > 0.7f;
                r = 0.22f + 0.18f * sheen + (lit ? 0.45f : 0.0f);
                g = 0.27f + 0.20f * sheen + (lit ? 0.35f : 0.0f);
                b = 0.34f + 0.24f * sheen + (lit ? 0.1f : 0.0f);
                if (night) {
                    const bool litAtNight = lit || n.Hash(column, storey, 12) > 0.3f;
                    const float glow = 0.75f + 0.25f * n.Hash(column, storey, 13) - 0.15f * (1 - sheen);
                    r = litAtNight ? 1.0f * glow : 0.05f;
                    g = litAtNight ? 0.80f * glow : 0.06f;
                    b = litAtNight ? 0.46f * glow : 0.10f;
                }
                if (std::fabs(su - 0.5f) < 0.012f) r = g = b = night ? 0.08f : 0.9f;  // the mullion
            } else if (night) {
                r *= 0.10f, g *= 0.10f, b *= 0.12f;
            }
            // A sill below each window and a band between storeys.
            if (su > 0.2f && su < 0.8f && sv > 0.72f && sv < 0.76f) r = g = b = night ? 0.07f : 0.7f;
            if (sv > 0.96f) r *= 0.8f, g *= 0.8f, b *= 0.8f;
            Put(img, x, y, r, g, b);
        }
    return img;
}

}  // namespace

Image Facade(int size, uint32_t seed) { return FacadeImage(size, seed, false); }
Image FacadeNight(int size, uint32_t seed) { return FacadeImage(size, seed, true); }

Image Clouds(int size, uint32_t seed) {
    TileNoise n(seed);
    Image img = Blank(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float c = n.Fractal(u, v, 4, 5);
            float cover = Smooth(0.48f, 0.78f, c);
            // Thicker cloud is greyer underneath: the colour darkens a little with density.
            float shade = 1.0f - 0.25f * Smooth(0.6f, 0.9f, c);
            Put(img, x, y, shade, shade, shade * 1.02f, cover);
        }
    return img;
}

const std::vector<DetailTexture>& AllDetailTextures() {
    static const std::vector<DetailTexture> all = {
        {"asphalt.png", Asphalt}, {"grass.png", Grass},   {"gravel.png", Gravel},
        {"sand.png", Sand},         {"concrete.png", Concrete}, {"facade.png", Facade}, {"clouds.png", Clouds},
        {"facade_night.png", FacadeNight},
    };
    return all;
}

}  // namespace texturegen
