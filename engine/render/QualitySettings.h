#pragma once
#include <string>
#include <vector>

#include "engine/core/Enum.h"

namespace rl {

enum class QualityLevel { Low, Medium, High };
RL_ENUM_NAMES(QualityLevel, "Low", "Medium", "High")

// What one quality level costs and shows.
struct QualityLevelSettings {
    int shadowResolution;   // texels along each edge of the sun's shadow map; 0: no shadows
    int msaaSamples;        // 0: no multisampling
    float drawDistance;     // objects farther from the camera are not drawn
    float shadowDistance;   // shadows are drawn up to this far from the camera
    int pixelLightCount;    // point and spot lights per frame
};

// The process-wide graphics quality level, switchable at any time: the renderer picks up the new
// shadow map size and multisampling on its next frame.
class QualitySettings {
public:
    static QualityLevel Level();
    static int LevelIndex() { return int(Level()); }
    // Indices outside 0..2 are refused with a warning.
    static void SetLevel(int index, bool applyExpensiveChanges = true);
    static void SetLevel(QualityLevel level, bool applyExpensiveChanges = true) { SetLevel(int(level), applyExpensiveChanges); }
    static std::vector<std::string> Names();
    static const QualityLevelSettings& Current();
    static const QualityLevelSettings& For(QualityLevel level);
    // Per-pixel light budget; starts at the level's value, changed by mirrors for one render.
    static int PixelLightCount();
    static void SetPixelLightCount(int count);
    // Multisampling takes effect only when expensive changes were applied.
    static int EffectiveMsaa();
    // The fraction of the window's width and height the world is drawn at before it is scaled up
    // to the window (the UI is drawn at full size); kept within kMinRenderScale..1.
    static constexpr float kMinRenderScale = 0.5f;
    static float RenderScale();
    static void SetRenderScale(float scale);
    // The scale used when the player has chosen none: 1, or less where the GPU is the CPU.
    static float DefaultRenderScale();
    static void SetDefaultRenderScale(float scale);
};

}  // namespace rl
