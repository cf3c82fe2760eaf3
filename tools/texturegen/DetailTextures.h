#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace texturegen {

// An RGBA image, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Channel c (0..3) of pixel (x, y).
    uint8_t At(int x, int y, int c) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)]; }
};

// The world's detail textures. They are near white on average, so the material's colour (and the
// vertex colours) still give a surface its hue; the texture adds grain, wear and pattern. Each tiles
// seamlessly in both directions.
struct DetailTexture {
    std::string file;  // under assets/Textures
    Image (*make)(int size, uint32_t seed);
};

// Asphalt grain; across the texture (u = 0..1 across the road) two lanes worn darker and smoother
// where the tyres run, lighter dust between them.
Image Asphalt(int size, uint32_t seed);
Image Grass(int size, uint32_t seed);
Image Gravel(int size, uint32_t seed);
// Fine grain with low wind ripples across v.
Image Sand(int size, uint32_t seed);
Image Concrete(int size, uint32_t seed);
// Two storeys of two windows each on a plastered wall; tiles to a whole facade.
Image Facade(int size, uint32_t seed);
// The same facade by night: dark walls, most windows lit (drawn unlit).
Image FacadeNight(int size, uint32_t seed);
// Soft clouds in the alpha channel over white, for the sky.
Image Clouds(int size, uint32_t seed);

const std::vector<DetailTexture>& AllDetailTextures();

}  // namespace texturegen
