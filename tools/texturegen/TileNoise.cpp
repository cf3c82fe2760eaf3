/*
 * Turns a seed and integer lattice coordinates into repeatable pseudo-random values and blends
 * them into smooth noise. Fractal sums several calls of At, and At blends the Hash values of four
 * lattice corners. Only the seed is kept, so equal arguments give equal results.
 */
#include "tools/texturegen/TileNoise.h"

#include <cmath>

namespace texturegen {

float TileNoise::Hash(int x, int y, int salt) const {
    uint32_t h = seed_ * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du ^ uint32_t(salt) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h & 0xFFFFFFu) / float(0xFFFFFF);
}

float TileNoise::At(float x, float y, int cells) const {
    float fx = x * float(cells), fy = y * float(cells);
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The second modulo brings negative indices into range: with 4 cells, -1 becomes 3. cells must
    // not be 0.
    auto wrap = [cells](int i) { return ((i % cells) + cells) % cells; };
    // Lattice points wrap round the tile: the last column is the first again.
    float a = Hash(wrap(x0), wrap(y0), cells), b = Hash(wrap(x0 + 1), wrap(y0), cells);
    float c = Hash(wrap(x0), wrap(y0 + 1), cells), d = Hash(wrap(x0 + 1), wrap(y0 + 1), cells);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float TileNoise::Fractal(float x, float y, int cells, int octaves) const {
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += At(x, y, cells << o) * weight;
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the summed weights (1.75 for three octaves) keeps the result in 0..1; octaves
    // must be at least 1.
    return sum / total;
}

}  // namespace texturegen
