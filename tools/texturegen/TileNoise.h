#pragma once
#include <cstdint>

namespace texturegen {

// Value noise on a square that wraps at its edges, so textures made from it tile seamlessly.
class TileNoise {
public:
    explicit TileNoise(uint32_t seed) : seed_(seed) {}
    // Smooth noise in 0..1 at (x, y) in 0..1 of the tile, with `cells` lattice cells across it.
    float At(float x, float y, int cells) const;
    // Octaves of At from `cells` cells up, each twice as fine and half as strong; 0..1.
    float Fractal(float x, float y, int cells, int octaves) const;
    // A hash of a lattice point in 0..1 (white noise).
    float Hash(int x, int y, int salt = 0) const;

private:
    uint32_t seed_;
};

}  // namespace texturegen
