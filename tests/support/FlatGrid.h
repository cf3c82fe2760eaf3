#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace rl::test {

// A flat square of n x n cells of `cell` metres centred on the origin, as a mesh collider's vertices
// and triangles (two per cell, facing up): a road made of many small triangles, as track meshes are.
struct FlatGrid {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    FlatGrid(int n, float cell) {
        const float half = float(n) * cell / 2;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) vertices.push_back({float(x) * cell - half, 0, float(z) * cell - half});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
};

}  // namespace rl::test
