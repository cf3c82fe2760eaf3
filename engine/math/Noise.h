#pragma once

namespace rl {

// Smooth two-dimensional gradient noise, about 0..1 (slightly outside is possible). Deterministic;
// every integer lattice point gives 0.4652731. Negative coordinates mirror the positive ones.
float PerlinNoise(float x, float y);

}  // namespace rl
