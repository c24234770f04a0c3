#pragma once
// The root of a screen-space UI: it fills the screen, and its children are
// laid out in canvas units of a reference resolution (a phone portrait
// 1080 x 1920 by default) scaled to the actual screen:
//
//   scaleFactor = (screen.x / ref.x)^(1 - match) * (screen.y / ref.y)^match
//
// so match 0 keeps the reference width across the screen, 1 the height, and
// values between blend the two. Canvases draw in ascending `sortingOrder`
// (later on top); equal orders draw in the order they were enabled. A canvas
// nested under another one is a root of its own (it fills the screen and
// does not take the outer canvas' groups).
#include "platform/math/Vec2.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UiSpace.h"

namespace eng {

class Canvas : public Component {
    ENG_COMPONENT(Canvas)
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;

    static void DeclareFields(Fields<Canvas>& f) {
        f.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortingOrder", &Canvas::sortingOrder);
    }

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The canvas' rectangle: the whole screen, in canvas units.
    UiSpace RootSpace() const;

    static float ScaleFor(Vec2 screen, Vec2 reference, float match);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
