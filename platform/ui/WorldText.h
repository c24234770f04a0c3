#pragma once
// A text label that stands at a point of the world (its object's world
// position plus `offset`) and is drawn on the screen where the main camera
// sees that point, centred there in a box of `size` canvas units.
//
// World labels are drawn before (under) every canvas, farther ones first,
// and hidden while the point is behind the camera. Their canvas units scale
// like a canvas of UiSystem::worldLabelReference matched by width. With a
// positive `referenceDistance` the label also shrinks with distance (it has
// its designed size at that depth); otherwise its size stays constant.
// With `onlyWithParentInView` the label shows only while its parent
// object's position (the thing it names, such as the price pad under a
// price) is on the screen, so a price is never left at the screen's edge
// without its pad. The label needs no RectTransform and catches no presses.
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/ui/Text.h"

namespace eng {

class WorldText : public Text {
    ENG_COMPONENT(WorldText)
public:
    WorldText() { alignment = TextAnchor::MiddleCenter; }

    Vec3 offset{};
    Vec2 size{400, 100};
    float referenceDistance = 0;
    bool onlyWithParentInView = false;

    static void DeclareFields(Fields<WorldText>& f) {
        DeclareTextFields(f);
        f.Field("offset", &WorldText::offset)
            .Field("size", &WorldText::size)
            .Field("referenceDistance", &WorldText::referenceDistance)
            .Field("onlyWithParentInView", &WorldText::onlyWithParentInView);
    }

    // The world point the label stands at.
    Vec3 anchorPoint() const { return transform().position() + offset; }

    // Draws the label centred on a screen point (pixels, top left) at a
    // depth in front of the camera, with `pixelsPerUnit` screen pixels per
    // canvas unit before the distance scaling.
    void DrawProjected(UiDrawList& out, Vec2 screenPoint, float depth, float pixelsPerUnit, Rgba drawColor);
    // The box it occupies for that projection.
    Rect2D ProjectedRect(Vec2 screenPoint, float depth, float pixelsPerUnit) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float Scale(float depth, float pixelsPerUnit) const;
};

}  // namespace eng
