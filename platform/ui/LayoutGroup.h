#pragma once
// Places the active children of its object one after another, top to
// bottom (Vertical) or left to right (Horizontal), `spacing` canvas units
// apart, inside the object's rectangle less `padding`. The block of
// children sits in that inner rectangle by `childAlignment`, and each child
// by the same alignment across the other axis.
//
// UiSystem arranges every enabled group on an active object before it draws
// or hit-tests, parents before children. Arranging a child sets its anchors
// to the parent's top-left corner (0, 1) and its anchoredPosition; its size
// is its current rectangle size, unless childControlWidth /
// childControlHeight hand it the inner width / height (shared equally along
// the direction of the layout). Inactive children and children without a
// RectTransform take no place.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/serialize/Fields.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiSpace.h"

namespace eng {

class RectTransform;

enum class LayoutDirection { Vertical, Horizontal };

class LayoutGroup : public Component {
    ENG_COMPONENT(LayoutGroup)
public:
    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0;
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;

    static void DeclareFields(Fields<LayoutGroup>& f) {
        f.Field("direction", &LayoutGroup::direction)
            .Field("spacing", &LayoutGroup::spacing)
            .Field("padding", &LayoutGroup::padding)
            .Field("childAlignment", &LayoutGroup::childAlignment)
            .Field("childControlWidth", &LayoutGroup::childControlWidth)
            .Field("childControlHeight", &LayoutGroup::childControlHeight);
    }

    // Positions the children now; `own` is this object's rectangle.
    void Arrange(const UiSpace& own);
    // The same, computing the object's rectangle first.
    void Arrange();

private:
    struct Item {
        RectTransform* rt;
        float w, h;
    };
    std::vector<Item> items_;  // reused: arranging runs every frame
};

}  // namespace eng

ENG_ENUM_NAMES(eng::LayoutDirection, "Vertical", "Horizontal")
