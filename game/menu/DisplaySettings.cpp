#include "game/menu/DisplaySettings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Canvas.h"

namespace Pelotan {

namespace {

// A stored percentage inside its range, or 100 with one line saying why.
int StoredPercent(const char* key, int lo, int hi) {
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (!prefs.HasKey(key)) return 100;
    // A value of the wrong kind reads as INT_MIN; the store has said so already.
    const int v = prefs.GetInt(key, INT_MIN);
    if (v >= lo && v <= hi) return v;
    if (v != INT_MIN) rl::Log::Warning(rl::Str("Stored \"", key, "\" ", v, " is outside ", lo, "..", hi, " %; using 100 %"));
    return 100;
}

// The stored render scale (a fraction, as the renderer takes it); the renderer's default when none is
// stored, or 1 with one line saying why when the stored one is odd.
float StoredRenderScale() {
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (!prefs.HasKey("RenderScale")) return rl::QualitySettings::DefaultRenderScale();
    const float v = prefs.GetFloat("RenderScale", NAN);
    if (v >= rl::QualitySettings::kMinRenderScale && v <= 1) return v;
    // NaN is also what a value of the wrong kind reads as; the store has said so already.
    if (!std::isnan(v)) rl::Log::Warning(rl::Str("Stored \"RenderScale\" ", v, " is outside 0.5..1; drawing at full size"));
    return 1;
}

}  // namespace

void DisplaySettings::ApplyStored() {
    rl::QualitySettings::SetRenderScale(StoredRenderScale());
    rl::Canvas::SetUserScale(float(StoredPercent("UiScale", kUiScaleMin, kUiScaleMax)) / 100.0f);
}

bool DisplaySettings::StoredFullscreen() { return rl::Prefs::Instance().GetString("Fullscreen") == "True"; }

bool DisplaySettings::Fullscreen() {
    if (rl::Window* w = rl::Window::Current()) return w->Fullscreen();
    return StoredFullscreen();
}

void DisplaySettings::SetFullscreen(bool on) {
    rl::Prefs::Instance().SetString("Fullscreen", on ? "True" : "False");
    if (rl::Window* w = rl::Window::Current(); w && w->Fullscreen() != on) w->SetFullscreen(on);
}

int DisplaySettings::RenderScalePercent() { return int(std::lround(rl::QualitySettings::RenderScale() * 100)); }

void DisplaySettings::SetRenderScale(int percent) {
    percent = std::clamp(percent, kRenderScaleMin, kRenderScaleMax);
    const float scale = float(percent) / 100.0f;
    rl::Prefs::Instance().SetFloat("RenderScale", scale);
    rl::QualitySettings::SetRenderScale(scale);
}

int DisplaySettings::UiScalePercent() { return int(std::lround(rl::Canvas::UserScale() * 100)); }

void DisplaySettings::SetUiScale(int percent) {
    percent = std::clamp(percent, kUiScaleMin, kUiScaleMax);
    rl::Prefs::Instance().SetInt("UiScale", percent);
    rl::Canvas::SetUserScale(float(percent) / 100.0f);
}

}  // namespace Pelotan
