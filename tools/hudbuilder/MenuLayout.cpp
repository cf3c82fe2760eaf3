#include "tools/hudbuilder/MenuLayout.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UiFactory.h"
#include "game/hud/HudButton.h"

namespace Pelotan {

using rl::UiFactory;

rl::SceneObject* MenuLayout::Build(rl::World& world, const std::string& firstTrack) {
    rl::SceneObject* canvas = UiFactory::CreateCanvas(world, "Menu");
    UiFactory::CreatePanel(*canvas, "Background", {0.05f, 0.06f, 0.09f, 1});
    rl::Text* title = UiFactory::CreateText(*canvas, "Title", "REDLINE MOTO", 84, rl::TextAnchor::MiddleCenter, {1000, 120});
    title->GetComponent<rl::RectTransform>()->anchoredPosition = {0, 160};
    title->color = UiFactory::kAccentColor;
    title->Object().AddComponent<rl::Shadow>()->effectDistance = {3, -3};

    struct Entry { const char* name; const char* label; HudAction action; float y; };
    for (const Entry& e : {Entry{"RaceButton", "Race", HudAction::LoadScene, -10}, Entry{"QuitButton", "Quit", HudAction::Quit, -100}}) {
        rl::Button* b = UiFactory::CreateButton(*canvas, e.name, e.label, {320, 70});
        b->GetComponent<rl::RectTransform>()->anchoredPosition = {0, e.y};
        auto* hb = b->Object().AddComponent<HudButton>();
        hb->action = e.action;
        if (e.action == HudAction::LoadScene) hb->scene = firstTrack;
    }
    return canvas;
}

}  // namespace Pelotan
