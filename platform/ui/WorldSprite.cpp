/*
 * Draws an image at a projected world point by building a temporary UI space around it; enabling
 * and disabling the component adds it to and removes it from the UI system.
 */
#include "platform/ui/WorldSprite.h"

#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiSpace.h"

namespace eng {

void WorldSprite::DrawProjected(UiDrawList& out, Vec2 screenPoint, float depth, float pixelsPerUnit,
                                float screenHeight, Rgba drawColor) {
    const float s = referenceDistance > 0 && depth > 0 ? pixelsPerUnit * referenceDistance / depth : pixelsPerUnit;
    const float w = size.x * s, h = size.y * s;
    // A one-to-one space whose rectangle is the sprite's box, y up.
    UiSpace space;
    space.screenHeight = screenHeight;
    // Converts the top-left origin to y up: screenHeight 1000, point y 200 and h 100 give a bottom
    // edge of 750.
    space.local = {screenPoint.x - w * 0.5f, screenHeight - screenPoint.y - h * 0.5f, w, h};
    Draw(out, space, drawColor, {});
}

void WorldSprite::OnEnable() { world().GetSystem<UiSystem>().AddWorldSprite(this); }
void WorldSprite::OnDisable() { world().GetSystem<UiSystem>().RemoveWorldSprite(this); }

}  // namespace eng
