#pragma once
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace rl {

// The built-in shapes, each made once and shared: cube 1 m, rounded cube 1 m (edges bevelled with a
// 0.2 m radius, so it stays rounded when scaled), sphere of diameter 1 m, cylinder and
// capsule 2 m tall and 1 m wide (along Y), plane 10 x 10 m facing up, quad 1 x 1 m facing -Z.
class PrimitiveMeshes {
public:
    static std::shared_ptr<Mesh> Cube();
    static std::shared_ptr<Mesh> RoundedCube();
    static std::shared_ptr<Mesh> Sphere();
    static std::shared_ptr<Mesh> Cylinder();
    static std::shared_ptr<Mesh> Capsule();
    static std::shared_ptr<Mesh> Plane();
    static std::shared_ptr<Mesh> Quad();
    // "Cube", "RoundedCube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"; nullptr for anything else.
    static std::shared_ptr<Mesh> ByName(const std::string& name);
    // The built-in sphere, rounded cube, cylinder or capsule with 12 sides instead of 32, for renderers where
    // every vertex costs; nullptr for any other mesh.
    static Mesh* Coarse(const Mesh* shared);

    // Fresh meshes, for code that edits them.
    static std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings);
    static std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int rings);
    static std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments);
    static std::shared_ptr<Mesh> MakeRoundedCube(float bevel, int segments);
    static std::shared_ptr<Mesh> MakePlane(float sizeX, float sizeZ, int cellsX, int cellsZ);
};

}  // namespace rl
