/*
 * Keeps the list of overlays in the order they were added; ids count up from 1, and removing an
 * unknown id does nothing.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace rl {

uint64_t Renderer::AddOverlay(Overlay overlay) {
    uint64_t id = nextOverlay_++;
    overlays_.push_back({id, std::move(overlay)});
    return id;
}

void Renderer::RemoveOverlay(uint64_t id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const OverlayEntry& e) { return e.id == id; }),
                    overlays_.end());
}

}  // namespace rl
