/*
 * Turns the viewport size held by UiSystem into the canvas' scale and root rectangle, and keeps
 * the canvas registered there while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"

namespace eng {

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    // The logarithms below need positive ratios; 1 also keeps RootSpace's division valid.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blended in log space, so a screen twice as wide and half as tall as
    // the reference keeps scale 1 at match 0.5.
    float lw = std::log2(screen.x / reference.x);
    float lh = std::log2(screen.y / reference.y);
    // For a 2160 x 1920 screen and a 1080 x 1920 reference, lw is 1 and lh is 0: match 0 gives 2,
    // 1 gives 1, and 0.5 about 1.41.
    return std::exp2(lw + (lh - lw) * match);
}

float Canvas::scaleFactor() const {
    Vec2i v = world().GetSystem<UiSystem>().viewportSize();
    return ScaleFor({static_cast<float>(v.x), static_cast<float>(v.y)}, referenceResolution, matchWidthOrHeight);
}

UiSpace Canvas::RootSpace() const {
    Vec2i v = world().GetSystem<UiSystem>().viewportSize();
    float s = scaleFactor();
    UiSpace space;
    space.origin = {0, 0};
    space.scale = {s, s};
    space.local = {0, 0, static_cast<float>(v.x) / s, static_cast<float>(v.y) / s};
    space.screenHeight = static_cast<float>(v.y);
    return space;
}

void Canvas::OnEnable() { world().GetSystem<UiSystem>().AddCanvas(this); }
void Canvas::OnDisable() { world().GetSystem<UiSystem>().RemoveCanvas(this); }

}  // namespace eng
