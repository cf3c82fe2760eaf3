#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"

namespace rl {

class Camera;

// Base of everything a camera draws (meshes, text, particles). Visible while enabled on an active
// object and inside a camera's culling mask and view.
class Drawable : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This object's own copy of material i, made on first access as "<name> (Instance)" and kept in
    // place of the shared one. nullptr when there is no material i.
    Material* GetMaterial(size_t i = 0);
    std::vector<Material*> GetMaterials();

    // Seen by at least one camera in the last rendered frame.
    bool IsVisible() const { return visibleFrame_ != 0 && visibleFrame_ == renderedFrame_; }
    void MarkVisible(uint64_t frame) { visibleFrame_ = frame; }
    static void SetRenderedFrame(uint64_t frame) { renderedFrame_ = frame; }
    static uint64_t RenderedFrame() { return renderedFrame_; }

    virtual Bounds WorldBounds() const = 0;
    // Appends this camera's draw calls (particles face the camera, so they depend on it).
    virtual void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) = 0;

private:
    std::vector<std::weak_ptr<Material>> instances_;  // copies this object made
    uint64_t visibleFrame_ = 0;
    static inline uint64_t renderedFrame_ = 0;
};

}  // namespace rl
