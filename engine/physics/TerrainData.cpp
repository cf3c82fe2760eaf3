/*
 * Samples a terrain patch's height grid and layer weights at local positions. Heights are blended
 * between four neighbouring samples, while weights come from the single cell containing the point.
 * Positions outside the patch clamp to its edge, and unusable sizes or short arrays yield zeros.
 */
#include "engine/physics/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace rl {

void TerrainData::Describe(FieldTable<TerrainData>& f) {
    f.Add("heightmapResolution", &TerrainData::heightmapResolution)
        .Add("size", &TerrainData::size)
        .Add("heights", &TerrainData::heights)
        .Add("alphamapResolution", &TerrainData::alphamapResolution)
        .Add("alphamapLayers", &TerrainData::alphamapLayers)
        .Add("alphamaps", &TerrainData::alphamaps);
}

float TerrainData::HeightSample(int x, int z) const {
    int n = heightmapResolution;
    if (n < 2 || heights.size() < size_t(n) * size_t(n)) return 0;
    x = std::clamp(x, 0, n - 1);
    z = std::clamp(z, 0, n - 1);
    return heights[size_t(z) * size_t(n) + size_t(x)] * size.y;
}

float TerrainData::HeightAt(float localX, float localZ) const {
    int n = heightmapResolution;
    if (n < 2 || size.x <= 0 || size.z <= 0) return 0;
    float gx = std::clamp(localX / size.x, 0.0f, 1.0f) * float(n - 1);
    float gz = std::clamp(localZ / size.z, 0.0f, 1.0f) * float(n - 1);
    // Capping at n - 2 keeps the +1 neighbour on the grid. With n = 3 at the far edge, gx = 2
    // gives x0 = 1 and fx = 1, which selects the last sample.
    int x0 = std::min(int(gx), n - 2), z0 = std::min(int(gz), n - 2);
    float fx = gx - float(x0), fz = gz - float(z0);
    float h00 = HeightSample(x0, z0), h10 = HeightSample(x0 + 1, z0);
    float h01 = HeightSample(x0, z0 + 1), h11 = HeightSample(x0 + 1, z0 + 1);
    return (h00 * (1 - fx) + h10 * fx) * (1 - fz) + (h01 * (1 - fx) + h11 * fx) * fz;
}

std::vector<float> TerrainData::LayerWeightsAt(float localX, float localZ) const {
    int layers = std::max(alphamapLayers, 0);
    std::vector<float> out(size_t(layers), 0.0f);
    int n = alphamapResolution;
    if (n < 1 || layers == 0 || size.x <= 0 || size.z <= 0 || alphamaps.size() < size_t(n) * size_t(n) * size_t(layers))
        return out;
    // Weights divide the patch into n cells, not n - 1 intervals as heights do: with n = 4 and
    // size 100, localX = 30 gives 1.2, so cell 1.
    int x = std::clamp(int(std::floor(localX / size.x * float(n))), 0, n - 1);
    int z = std::clamp(int(std::floor(localZ / size.z * float(n))), 0, n - 1);
    // Layers of one cell are adjacent: n = 4, x = 2, z = 1 and 3 layers start at (4 + 2) * 3 = 18.
    size_t base = (size_t(z) * size_t(n) + size_t(x)) * size_t(layers);
    for (int l = 0; l < layers; ++l) out[size_t(l)] = alphamaps[base + size_t(l)];
    return out;
}

}  // namespace rl
