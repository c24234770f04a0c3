#pragma once
// The rectangle of a UI object, placed relative to its parent rectangle (the
// nearest ancestor with a RectTransform or a Canvas).
//
// Units are canvas units (pixels of the canvas' reference resolution), y
// up: an anchor of (0, 0) is the parent's bottom-left corner and (1, 1) its
// top-right corner, and a positive anchoredPosition.y moves up.
//
//   anchor rectangle = parent rectangle between anchorMin and anchorMax
//   size             = anchor rectangle size + sizeDelta
//   pivot point      = anchor rectangle at `pivot` + anchoredPosition
//
// With both anchors equal, sizeDelta is the size; with anchors (0,0)-(1,1)
// and sizeDelta (0,0) the rectangle fills its parent. The object's local
// scale (x, y) scales the rectangle and its children about the pivot;
// rotation is not applied to UI. The object's Transform position is not used.
//
// Screen points (screenPosition, SetScreenPosition) are pixels from the
// bottom-left corner, as Camera::WorldToScreenPoint gives them; screenRect()
// is a Rect2D (origin top left, y down) for drawing and hit testing.
//
// Rectangles are computed when asked for (from the current fields of the
// chain up to the canvas), so they follow tweens and layout at once.
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Rect2D.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UiSpace.h"

namespace eng {

class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    static void DeclareFields(Fields<RectTransform>& f) {
        f.Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("pivot", &RectTransform::pivot)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta);
    }

    // The anchored position with a depth, for three-component tweens; the
    // depth is kept but does not move anything on the flat UI.
    Vec3 anchoredPosition3D() const { return {anchoredPosition.x, anchoredPosition.y, anchoredZ_}; }
    void SetAnchoredPosition3D(Vec3 p) {
        anchoredPosition = {p.x, p.y};
        anchoredZ_ = p.z;
    }

    // Sets both anchors to one point.
    void SetAnchors(Vec2 anchor) { anchorMin = anchorMax = anchor; }

    // The rectangle in its own units, relative to the pivot.
    Rect2D rect() const { return Space().local; }
    // The rectangle in screen pixels, origin top left.
    Rect2D screenRect() const { return Space().ScreenRect(); }
    // The pivot in screen pixels from the bottom left.
    Vec2 screenPosition() const { return Space().origin; }
    // Moves the rectangle (through anchoredPosition) so that its pivot lands
    // on this screen point (a label that follows something of the world).
    void SetScreenPosition(Vec2 screenPixels);

    // Where this rectangle's units land on the screen.
    UiSpace Space() const;
    // The same, from the space of its parent rectangle.
    UiSpace SpaceIn(const UiSpace& parent) const;
    // The space of the parent rectangle (the canvas, or the whole screen at
    // scale 1 when the object is under no canvas).
    UiSpace ParentSpace() const;

private:
    float anchoredZ_ = 0;
};

}  // namespace eng
