#pragma once
#include "engine/core/Field.h"
#include "engine/render/Drawable.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"

namespace rl {

// Draws a mesh at its object's pose, sub-mesh i with material i (the last material repeats).
class MeshRenderer : public Drawable {
    RL_COMPONENT(MeshRenderer)
public:
    static void Describe(FieldTable<MeshRenderer>& f);

    std::shared_ptr<Mesh> mesh;

    Bounds WorldBounds() const override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;
};

}  // namespace rl
