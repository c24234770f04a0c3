/*
 * Places a text label around a projected world point, with one scale factor driving both its box
 * and its font, and registers it with the UI system while enabled.
 */
#include "platform/ui/WorldText.h"

#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"

namespace eng {

float WorldText::Scale(float depth, float pixelsPerUnit) const {
    // With referenceDistance 10, depth 20 halves the scale; testing depth also avoids dividing by
    // zero.
    if (referenceDistance > 0 && depth > 0) return pixelsPerUnit * referenceDistance / depth;
    return pixelsPerUnit;
}

Rect2D WorldText::ProjectedRect(Vec2 screenPoint, float depth, float pixelsPerUnit) const {
    const float s = Scale(depth, pixelsPerUnit);
    const float w = size.x * s, h = size.y * s;
    return {screenPoint.x - w * 0.5f, screenPoint.y - h * 0.5f, w, h};
}

void WorldText::DrawProjected(UiDrawList& out, Vec2 screenPoint, float depth, float pixelsPerUnit, Rgba drawColor) {
    // Scaling the font with the box keeps the text's fit at every depth.
    DrawInRect(out, ProjectedRect(screenPoint, depth, pixelsPerUnit), fontSize * Scale(depth, pixelsPerUnit),
               drawColor, {});
}

void WorldText::OnEnable() { world().GetSystem<UiSystem>().AddWorldText(this); }
void WorldText::OnDisable() { world().GetSystem<UiSystem>().RemoveWorldText(this); }

}  // namespace eng
