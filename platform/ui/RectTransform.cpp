/*
 * Turns anchors, pivot, offset and local scale into a UiSpace, and inverts that step to put a
 * pivot on a screen point. Space() needs the parent's space first, which recurses up through the
 * ancestors until a canvas or the bare screen ends the chain. No result is stored here, so a call
 * walks the chain again.
 */
#include "platform/ui/RectTransform.h"

#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace eng {

UiSpace RectTransform::SpaceIn(const UiSpace& parent) const {
    const Rect2D& p = parent.local;
    const Vec2 aMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vec2 aMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    // With a 1080 by 1920 parent at (0, 0), both anchors and the pivot at 0.5 and sizeDelta 100 by
    // 100, pivotAt is (540, 960) and local becomes (-50, -50, 100, 100).
    const Vec2 size = aMax - aMin + sizeDelta;
    const Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                       aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    const Vec3 s = transform().localScale();
    UiSpace out;
    out.origin = parent.ToScreen(pivotAt);
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    out.screenHeight = parent.screenHeight;
    return out;
}

UiSpace RectTransform::ParentSpace() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        // Tested before RectTransform, so an object that carries both counts as a root. Ancestors
        // with neither are passed over.
        if (const Canvas* c = o.GetComponent<Canvas>()) return c->RootSpace();
        if (const RectTransform* r = o.GetComponent<RectTransform>()) return r->Space();
    }
    Vec2i v = world().GetSystem<UiSystem>().viewportSize();
    UiSpace screen;
    screen.local = {0, 0, static_cast<float>(v.x), static_cast<float>(v.y)};
    screen.screenHeight = static_cast<float>(v.y);
    return screen;
}

UiSpace RectTransform::Space() const {
    if (const Canvas* c = GetComponent<Canvas>()) return c->RootSpace();
    return SpaceIn(ParentSpace());
}

void RectTransform::SetScreenPosition(Vec2 screenPixels) {
    const UiSpace parent = ParentSpace();
    const Rect2D& p = parent.local;
    const Vec2 aMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vec2 aMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    const Vec2 want = parent.FromScreen(screenPixels);
    // SpaceIn adds anchoredPosition to this same anchor point, so subtracting the point undoes it.
    anchoredPosition = {want.x - (aMin.x + (aMax.x - aMin.x) * pivot.x),
                        want.y - (aMin.y + (aMax.y - aMin.y) * pivot.y)};
}

}  // namespace eng
