/*
 * Turns anchors, pivot, size delta and anchored position into rectangles. CanvasRect recurses up
 * to an element without a parent rectangle, then places each level inside the one above on the way
 * back. The screen and local conversions start from that result. Nothing is cached, so a changed
 * field shows in the next query, at the cost of a walk up the hierarchy.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace rl {

void RectTransform::Describe(FieldTable<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin)
        .Add("anchorMax", &RectTransform::anchorMax)
        .Add("pivot", &RectTransform::pivot)
        .Add("sizeDelta", &RectTransform::sizeDelta)
        .Add("anchoredPosition", &RectTransform::anchoredPosition);
}

// Looks at the immediate parent only, so an object without a rectangle in between ends the chain.
RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform().Parent();
    return p ? p->Object().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

float RectTransform::ScaleFactor() const {
    Canvas* c = GetCanvas();
    return c ? c->ScaleFactor() : 1.0f;
}

namespace {

Rect PlaceIn(const Rect& pr, const RectTransform& t) {
    Vector2 a0{pr.x + t.anchorMin.x * pr.width, pr.y + t.anchorMin.y * pr.height};
    Vector2 a1{pr.x + t.anchorMax.x * pr.width, pr.y + t.anchorMax.y * pr.height};
    // On one axis with a parent 800 wide, anchors 0 and 1, size delta -20 and a centred pivot:
    // size 780, pivot point 400, left edge 10.
    Vector2 size{a1.x - a0.x + t.sizeDelta.x, a1.y - a0.y + t.sizeDelta.y};
    Vector2 p = Vector2{a0.x + (a1.x - a0.x) * t.pivot.x, a0.y + (a1.y - a0.y) * t.pivot.y} + t.anchoredPosition;
    return {p.x - t.pivot.x * size.x, p.y - t.pivot.y * size.y, size.x, size.y};
}

}  // namespace

Rect RectTransform::CanvasRect() const {
    if (RectTransform* parent = ParentRect()) return PlaceIn(parent->CanvasRect(), *this);
    // A root canvas spans the screen; a stray element without a parent rectangle sits in it.
    Vector2 screen = Canvas::ScreenSizeInCanvasUnits(GetCanvas());
    Rect whole{0, 0, screen.x, screen.y};
    return GetComponent<Canvas>() ? whole : PlaceIn(whole, *this);
}

Rect RectTransform::ScreenRect() const { return CanvasRect().Scaled(ScaleFactor()); }

Rect RectTransform::LocalRect() const {
    Rect r = CanvasRect();
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Vector2 RectTransform::ScreenPointToLocalPoint(Vector2 screen) const {
    Rect r = CanvasRect();
    float s = ScaleFactor();
    Vector2 p = screen / s;
    return {p.x - (r.x + pivot.x * r.width), p.y - (r.y + pivot.y * r.height)};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With left 10 and right 30 in a parent 200 wide, the size is 160 and the centre moves from
    // 100 to 90, so the edges land at 10 and 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace rl
