#pragma once
#include <vector>

#include "engine/core/Field.h"
#include "engine/math/Vector3.h"

namespace rl {

// Height samples and texture-layer weights of a terrain patch. The patch starts at its object's
// origin and extends over size.x along +X and size.z along +Z; heights are 0..1 of size.y.
struct TerrainData {
    int heightmapResolution = 2;   // samples per side (square grid)
    Vector3 size{100, 10, 100};
    std::vector<float> heights;    // heightmapResolution² values, row by row along +Z, each row along +X
    int alphamapResolution = 1;    // weight samples per side
    int alphamapLayers = 1;
    std::vector<float> alphamaps;  // alphamapResolution² · alphamapLayers, [z][x][layer]

    float HeightSample(int x, int z) const;
    // Height above the patch origin at a local (x, z), bilinear between samples.
    float HeightAt(float localX, float localZ) const;
    // Weights of every texture layer at a local (x, z) (nearest sample); all zero without data.
    std::vector<float> LayerWeightsAt(float localX, float localZ) const;

    static void Describe(FieldTable<TerrainData>& f);
};

}  // namespace rl
