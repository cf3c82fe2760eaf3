#include "tools/hudbuilder/GaugeLayout.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/hud/GaugeReadout.h"
#include "game/hud/KphMphMeter.h"
#include "game/hud/MinimapView.h"
#include "game/hud/MphKph.h"

namespace Pelotan {

using rl::SceneObject;
using rl::TextAnchor;
using rl::UiFactory;
using rl::Vector2;

namespace {

constexpr rl::Color kStrip{0.06f, 0.07f, 0.10f, 0.72f};
constexpr rl::Color kRed{0.92f, 0.12f, 0.10f, 1};
constexpr rl::Color kTick{0.92f, 0.93f, 0.96f, 0.9f};

// Dial geometry: 0 km/h at the lower left, full scale at the lower right, clockwise.
constexpr float kDialSweep = 240;
constexpr float kDialFullScale = 300;  // km/h
constexpr float kDialRadius = 86;
const Vector2 kDialCentre{112, 122};   // from the cluster's bottom-left corner

rl::Text* Label(SceneObject& parent, const std::string& name, const std::string& text, int size, TextAnchor align, Vector2 anchor,
                Vector2 pivot, Vector2 pos, Vector2 box) {
    rl::Text* t = UiFactory::CreateText(parent, name, text, size, align, box);
    t->GetComponent<rl::RectTransform>()->Place(anchor, pivot, pos, box);
    t->horizontalOverflow = rl::HorizontalWrapMode::Overflow;
    t->raycastTarget = false;
    auto* s = t->Object().AddComponent<rl::Shadow>();
    s->effectColor = {0, 0, 0, 0.75f};
    s->effectDistance = {2, -2};
    return t;
}

rl::Image* Bar(SceneObject& parent, const std::string& name, rl::Color color, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
    rl::Image* img = UiFactory::CreateImage(parent, name, color, size);
    img->GetComponent<rl::RectTransform>()->Place(anchor, pivot, pos, size);
    img->raycastTarget = false;
    return img;
}

// A tick of the dial: a short bar whose pivot is the dial's centre, turned to its place.
void Tick(SceneObject& dial, int i, float degrees, float length, float width, rl::Color color) {
    rl::Image* t = Bar(dial, "Tick" + std::to_string(i), color, {0, 0}, {0.5f, -(kDialRadius - length) / length}, kDialCentre, {width, length});
    t->GetTransform().SetLocalRotation(rl::Quaternion::Euler(0, 0, degrees));
}

}  // namespace

void GaugeLayout::AddSpeedometer(SceneObject& racePanel) {
    SceneObject* cluster = &Bar(racePanel, "Speedometer", kStrip, {1, 0}, {1, 0}, {-20, 20}, {300, 236})->Object();
    auto* readout = cluster->AddComponent<MphKph>();

    // Ticks every 25 km/h, the long ones every 50.
    const int ticks = int(kDialFullScale / 25);
    for (int i = 0; i <= ticks; ++i) {
        const bool major = i % 2 == 0;
        Tick(*cluster, i, kDialSweep / 2 - kDialSweep * float(i) / float(ticks), major ? 16 : 9, major ? 4 : 3, kTick);
    }
    // The needle turns inside a base set to the dial's zero.
    SceneObject* base = UiFactory::CreateElement(*cluster, "NeedleBase");
    base->GetComponent<rl::RectTransform>()->Place({0, 0}, {0.5f, 0.5f}, kDialCentre, {4, 4});
    base->transform.SetLocalRotation(rl::Quaternion::Euler(0, 0, kDialSweep / 2));
    rl::Image* needle = UiFactory::CreateImage(*base, "Needle", kRed, {5, kDialRadius});
    needle->GetComponent<rl::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.12f}, {0, 0}, {5, kDialRadius});
    needle->raycastTarget = false;
    auto* meter = cluster->AddComponent<KphMphMeter>();
    meter->needle.Reset(&needle->Object());
    meter->ratio = kDialSweep / kDialFullScale;
    Bar(*cluster, "Hub", kTick, {0, 0}, {0.5f, 0.5f}, kDialCentre, {12, 12});

    // Speed in the dial's lower half, its unit under it; the gear to the right.
    readout->currentSpeed.Reset(Label(*cluster, "Speed", "000", 44, TextAnchor::MiddleCenter, {0, 0}, {0.5f, 0.5f}, {kDialCentre.x, 78}, {150, 50}));
    readout->mphKph.Reset(Label(*cluster, "SpeedUnit", "km/h", 20, TextAnchor::MiddleCenter, {0, 0}, {0.5f, 0.5f}, {kDialCentre.x, 46}, {120, 26}));
    Label(*cluster, "GearLabel", "GEAR", 18, TextAnchor::MiddleCenter, {1, 1}, {0.5f, 1}, {-44, -14}, {80, 24})->color = UiFactory::kMutedTextColor;
    readout->currentGear.Reset(Label(*cluster, "Gear", "0", 60, TextAnchor::MiddleCenter, {1, 1}, {0.5f, 1}, {-44, -38}, {80, 70}));

    // Engine speed along the bottom: the track and the fill, the red line over them.
    const float barWidth = 264;
    const Vector2 barAt{18, 12};
    Label(*cluster, "RpmLabel", "RPM", 16, TextAnchor::MiddleRight, {1, 0}, {1, 0}, {-18, 26}, {60, 20})->color = UiFactory::kMutedTextColor;
    Bar(*cluster, "RpmTrack", UiFactory::kTrackColor, {0, 0}, {0, 0}, barAt, {barWidth, 12});
    rl::Image* fill = Bar(*cluster, "RpmBar", UiFactory::kAccentColor, {0, 0}, {0, 0}, barAt, {barWidth, 12});
    fill->type = rl::ImageType::Filled;
    fill->fillMethod = rl::FillMethod::Horizontal;
    fill->fillAmount = 0;
    readout->rpmBar.Reset(fill);
    // The red line: a mark over the bar from the shift-light speed to the end, drawn over the fill.
    const float redFrom = GaugeReadout::kShiftLightRpm / GaugeReadout::kFullScaleRpm;
    Bar(*cluster, "RedLine", kRed, {0, 0}, {0, 0}, {barAt.x + barWidth * redFrom, barAt.y + 14}, {barWidth * (1 - redFrom), 5});
    Bar(*cluster, "RedLineTick", kRed, {0, 0}, {0.5f, 0}, {barAt.x + barWidth * redFrom, barAt.y - 2}, {2, 21});
}

void GaugeLayout::AddMinimap(SceneObject& racePanel) {
    // Only a frame: the minimap camera draws inside it before the HUD, so nothing may fill it.
    const float size = 220, edge = 3;
    SceneObject* view = UiFactory::CreateElement(racePanel, "Minimap");
    view->GetComponent<rl::RectTransform>()->Place({0, 0}, {0, 0}, {20, 20}, {size, size});
    view->AddComponent<MinimapView>();
    Bar(*view, "EdgeTop", kStrip, {0, 1}, {0, 0}, {-edge, 0}, {size + 2 * edge, edge});
    Bar(*view, "EdgeBottom", kStrip, {0, 0}, {0, 1}, {-edge, 0}, {size + 2 * edge, edge});
    Bar(*view, "EdgeLeft", kStrip, {0, 0}, {1, 0}, {0, 0}, {edge, size});
    Bar(*view, "EdgeRight", kStrip, {1, 0}, {0, 0}, {0, 0}, {edge, size});
}

}  // namespace Pelotan
