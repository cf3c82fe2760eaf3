#include "engine/ads/SponsorCard.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace rl {

namespace {
// Above every game panel.
constexpr int kCardOrder = 1000;

SceneObject* OnTop(const std::string& name) {
    World* world = World::Current();
    if (!world) return nullptr;
    SceneObject* canvas = UiFactory::CreateCanvas(*world, name);
    canvas->GetComponent<Canvas>()->sortingOrder = kCardOrder;
    return canvas;
}

void Place(SceneObject& o, Vector2 anchor, Vector2 pivot, Vector2 position) {
    auto* r = o.GetComponent<RectTransform>();
    r->SetAnchors(anchor, anchor);
    r->pivot = pivot;
    r->anchoredPosition = position;
}
}  // namespace

void SponsorCard::ShowCard(const std::string& line, std::function<void()> onClose) {
    HideCard();
    SceneObject* canvas = OnTop("SponsorCard");
    if (!canvas) return;
    card_ = canvas;
    UiFactory::CreatePanel(*canvas, "Dim", {0, 0, 0, 0.55f});
    Image* box = UiFactory::CreateImage(*canvas, "Card", UiFactory::kPanelColor, {560, 300});
    SceneObject& c = box->Object();
    Text* title = UiFactory::CreateText(c, "Title", "Sponsored", 22, TextAnchor::MiddleCenter, {520, 36});
    title->color = UiFactory::kMutedTextColor;
    Place(title->Object(), {0.5f, 1}, {0.5f, 1}, {0, -18});
    Text* body = UiFactory::CreateText(c, "Line", line, 30, TextAnchor::MiddleCenter, {520, 90});
    Place(body->Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30});
    Text* count = UiFactory::CreateText(c, "Countdown", "", 22, TextAnchor::MiddleCenter, {520, 34});
    count->color = UiFactory::kAccentColor;
    Place(count->Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -34});
    countdown_ = count;
    Button* close = UiFactory::CreateButton(c, "Close", "Close", {180, 52});
    Place(close->Object(), {0.5f, 0}, {0.5f, 0}, {0, 18});
    close->onClick.AddListener(std::move(onClose));
}

void SponsorCard::SetCountdown(const std::string& text) {
    if (Text* t = countdown_.Get()) t->text = text;
}

void SponsorCard::HideCard() {
    if (SceneObject* o = card_.Get()) o->GetWorld().Destroy(o);
    card_.Reset(nullptr);
    countdown_.Reset(nullptr);
}

void SponsorCard::ShowBanner(const std::string& line, std::function<void()> onClose) {
    HideBanner();
    SceneObject* canvas = OnTop("SponsorBanner");
    if (!canvas) return;
    banner_ = canvas;
    Image* strip = UiFactory::CreateImage(*canvas, "Banner", UiFactory::kPanelColor, {728, 60});
    Place(strip->Object(), {0.5f, 1}, {0.5f, 1}, {0, 0});
    Text* text = UiFactory::CreateText(strip->Object(), "Line", "Sponsored  " + line, 20, TextAnchor::MiddleLeft, {600, 50});
    Place(text->Object(), {0, 0.5f}, {0, 0.5f}, {16, 0});
    Button* close = UiFactory::CreateButton(strip->Object(), "Close", "X", {44, 44});
    Place(close->Object(), {1, 0.5f}, {1, 0.5f}, {-8, 0});
    close->onClick.AddListener(std::move(onClose));
}

void SponsorCard::HideBanner() {
    if (SceneObject* o = banner_.Get()) o->GetWorld().Destroy(o);
    banner_.Reset(nullptr);
}

}  // namespace rl
