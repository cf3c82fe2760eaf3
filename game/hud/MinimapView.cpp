/*
 * Copies this element's screen rectangle into the minimap camera's viewport, as fractions of the
 * screen size.
 */
#include "game/hud/MinimapView.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraManager.h"

namespace Pelotan {

void MinimapView::OnLateUpdate() {
    if (!CameraManager::instance) return;
    rl::Camera* minimap = CameraManager::instance->minimapCamera.Get();
    auto* rect = GetComponent<rl::RectTransform>();
    const int w = rl::Screen::Width(), h = rl::Screen::Height();
    if (!minimap || !rect || w <= 0 || h <= 0) return;
    const rl::Rect r = rect->ScreenRect();
    // On a screen 1920 wide, an element at x 1440 with width 480 gives 0.75 and 0.25.
    minimap->rect = {r.x / float(w), r.y / float(h), r.width / float(w), r.height / float(h)};
}

}  // namespace Pelotan
