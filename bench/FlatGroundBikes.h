#pragma once
// The bike benchmarks' stage: a flat 10 km square of ground in a physics world, and bikes of one
// template in a row on it.
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "game/vehicle/controlHub.h"

namespace bench {

inline rl::MeshCollider* FlatGround(rl::World& world) {
    rl::PhysicsWorld::For(world);
    auto* ground = world.CreateObject("Ground");
    ground->transform.SetPosition({0, -0.3f, 0});
    const float h = 5000;
    auto* mesh = ground->AddComponent<rl::MeshCollider>();
    mesh->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
    return mesh;
}

// `count` bikes `spacing` metres apart along x, facing +z; their hubs.
inline std::vector<Pelotan::controlHub*> SpawnRow(rl::World& world, const char* templatePath, int count, float spacing) {
    rl::SceneObject* proto = rl::Resources::LoadTemplate(templatePath);
    std::vector<Pelotan::controlHub*> hubs;
    for (int i = 0; i < count; ++i) {
        auto* b = world.Instantiate(*proto, {float(i) * spacing, 0.05f, 0}, rl::Quaternion::Identity());
        hubs.push_back(b->GetComponent<Pelotan::controlHub>());
    }
    return hubs;
}

}  // namespace bench
