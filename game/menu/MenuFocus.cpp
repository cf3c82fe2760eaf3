/*
 * Keeps a four-bar frame around the control that currently has the focus. CreateFrame() builds the
 * bars once, anchored to the edges of their parent, so OnLateUpdate() only has to move and resize
 * that parent. With no active control selected, the frame is hidden.
 */
#include "game/menu/MenuFocus.h"

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

namespace Pelotan {

void MenuFocus::Describe(rl::FieldTable<MenuFocus>& f) { f.Add("frame", &MenuFocus::frame).Add("padding", &MenuFocus::padding); }

rl::SceneObject* MenuFocus::CreateFrame(rl::SceneObject& canvas) {
    rl::SceneObject* frame = rl::UiFactory::CreateElement(canvas, "FocusFrame");
    frame->GetComponent<rl::RectTransform>()->Place({0, 0}, {0, 0}, {0, 0}, {100, 100});
    const float w = 4;
    struct Bar {
        const char* name;
        rl::Vector2 min, max, size;
    };
    for (const Bar& b : {Bar{"Top", {0, 1}, {1, 1}, {0, w}}, Bar{"Bottom", {0, 0}, {1, 0}, {0, w}}, Bar{"Left", {0, 0}, {0, 1}, {w, 0}},
                         Bar{"Right", {1, 0}, {1, 1}, {w, 0}}}) {
        rl::Image* img = rl::UiFactory::CreateImage(*frame, b.name, rl::UiFactory::kAccentColor, b.size);
        auto* rt = img->GetComponent<rl::RectTransform>();
        // The anchors span one whole edge, so a size of 0 along that edge means full length and w
        // is the thickness.
        rt->SetAnchors(b.min, b.max);
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = b.size;
        rt->anchoredPosition = {0, 0};
        // The bars must not catch clicks meant for the control beneath them.
        img->raycastTarget = false;
    }
    frame->SetActive(false);
    return frame;
}

void MenuFocus::OnLateUpdate() {
    rl::SceneObject* f = frame.Get();
    if (!f) return;
    rl::EventSystem* es = rl::EventSystem::Current(GetWorld());
    rl::SceneObject* selected = es ? es->CurrentSelected() : nullptr;
    auto* target = selected && selected->ActiveInHierarchy() ? selected->GetComponent<rl::RectTransform>() : nullptr;
    if (!target) {
        if (f->ActiveSelf()) f->SetActive(false);
        return;
    }
    rl::Rect r = target->CanvasRect();
    auto* rt = f->GetComponent<rl::RectTransform>();
    // With padding 5, a 200 x 40 control at (100, 60) gets a 210 x 50 frame at (95, 55).
    rt->anchoredPosition = {r.x - padding, r.y - padding};
    rt->sizeDelta = {r.width + 2 * padding, r.height + 2 * padding};
    if (!f->ActiveSelf()) f->SetActive(true);
}

}  // namespace Pelotan
