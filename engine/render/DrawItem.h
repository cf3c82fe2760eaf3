#pragma once
#include <cstddef>

#include "engine/math/Matrix4x4.h"

namespace rl {

class Drawable;
class Material;
class Mesh;

// One draw call: a sub-mesh with a material at a pose.
struct DrawItem {
    Mesh* mesh = nullptr;
    size_t subMesh = 0;
    int chunk = -1;  // one chunk of a wide mesh (see Mesh::Chunks), or -1 for the whole sub-mesh
    Material* material = nullptr;
    Matrix4x4 model;
    Drawable* owner = nullptr;
    float distance = 0;  // from the eye, for sorting
    bool twoSided = false;
};

}  // namespace rl
