/*
 * Keeps the graphics quality in process-wide variables. The chosen level picks a row of a constant
 * table, while the light count, sample count and render scales are held apart from it and can
 * differ from that row. Setting a level overwrites the light count, and the sample count only if
 * asked; neither render scale is touched.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace rl {

namespace {
// Rows follow the order of QualityLevel, whose number is the index.
const QualityLevelSettings kLevels[3] = {
    {512, 0, 250.0f, 40.0f, 2},
    {1024, 2, 500.0f, 80.0f, 4},
    {2048, 4, 1000.0f, 150.0f, 8},
};
QualityLevel level = QualityLevel::High;
int pixelLights = kLevels[2].pixelLightCount;
int msaa = kLevels[2].msaaSamples;
float renderScale = 1;
float defaultRenderScale = 1;
}  // namespace

QualityLevel QualitySettings::Level() { return level; }

void QualitySettings::SetLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index > 2) {
        Log::Warning(Str("Quality level ", index, " does not exist (0 = Low, 1 = Medium, 2 = High); it stays ",
                         EnumToString(level)));
        return;
    }
    // Going from High to Low without the expensive changes gives 2 pixel lights but keeps 4
    // samples, so EffectiveMsaa() can differ from Current().msaaSamples.
    level = QualityLevel(index);
    pixelLights = kLevels[index].pixelLightCount;
    if (applyExpensiveChanges) msaa = kLevels[index].msaaSamples;
}

std::vector<std::string> QualitySettings::Names() { return {"Low", "Medium", "High"}; }
const QualityLevelSettings& QualitySettings::Current() { return kLevels[int(level)]; }
const QualityLevelSettings& QualitySettings::For(QualityLevel l) { return kLevels[std::clamp(int(l), 0, 2)]; }
int QualitySettings::PixelLightCount() { return pixelLights; }
void QualitySettings::SetPixelLightCount(int count) { pixelLights = std::clamp(count, 0, 8); }
int QualitySettings::EffectiveMsaa() { return msaa; }
float QualitySettings::RenderScale() { return renderScale; }

float QualitySettings::DefaultRenderScale() { return defaultRenderScale; }

void QualitySettings::SetDefaultRenderScale(float scale) {
    // Comparisons with NaN are false, so std::clamp would let it through.
    defaultRenderScale = std::isnan(scale) ? 1.0f : std::clamp(scale, kMinRenderScale, 1.0f);
}

void QualitySettings::SetRenderScale(float scale) {
    // NaN and odd stored values land on full size rather than on a broken image.
    if (!(scale >= kMinRenderScale)) scale = std::isnan(scale) ? 1.0f : kMinRenderScale;
    renderScale = std::min(scale, 1.0f);
}

}  // namespace rl
