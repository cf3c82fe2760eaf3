#pragma once
#include <string>

namespace Pelotan {

// The display settings players expect beyond the graphics level: windowed or fullscreen, the 3D
// view's render scale and the size of menus and HUD. Stored beside the other settings ("Fullscreen"
// as "True"/"False", "RenderScale" as the fraction the renderer takes, "UiScale" in percent) and
// applied the moment they change.
class DisplaySettings {
public:
    static constexpr int kRenderScaleMin = 50, kRenderScaleMax = 100;
    static constexpr int kUiScaleMin = 70, kUiScaleMax = 100;
    static constexpr int kStep = 5;

    // At start-up: the stored scales go to the renderer and the canvases. An odd stored value keeps
    // the default with one log line.
    static void ApplyStored();
    static bool StoredFullscreen();

    // The window's state when there is one, else the stored choice.
    static bool Fullscreen();
    static void SetFullscreen(bool on);
    static int RenderScalePercent();
    // Clamped to the range; stored and applied.
    static void SetRenderScale(int percent);
    static int UiScalePercent();
    static void SetUiScale(int percent);
};

}  // namespace Pelotan
