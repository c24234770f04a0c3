/*
 * Lays out children in three passes over one reused list: collect the active ones with their
 * current sizes, override the sizes the group controls, then walk along the layout direction
 * writing anchors, size and position. The sizes must be final before the walk, since the alignment
 * depends on their total.
 */
#include "platform/ui/LayoutGroup.h"

#include <vector>

#include "platform/ui/RectTransform.h"

namespace eng {

void LayoutGroup::Arrange() {
    if (const RectTransform* rt = GetComponent<RectTransform>()) Arrange(rt->Space());
}

void LayoutGroup::Arrange(const UiSpace& own) {
    std::vector<Item>& items = items_;
    items.clear();
    for (GameObject* child : transform().children()) {
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        Rect2D r = rt->SpaceIn(own).local;
        items.push_back({rt, r.width, r.height});
    }
    if (items.empty()) return;

    // Canvas units are y up: the inner box's top edge is where a vertical
    // layout starts.
    const Rect2D& box = own.local;
    const Rect2D inner{box.x + padding.left, box.y + padding.bottom, box.width - padding.left - padding.right,
                       box.height - padding.top - padding.bottom};
    const float innerTop = inner.yMax();
    const bool vertical = direction == LayoutDirection::Vertical;
    const float n = static_cast<float>(items.size());
    const float gaps = spacing * (n - 1);
    for (Item& it : items) {
        if (childControlWidth) it.w = vertical ? inner.width : (inner.width - gaps) / n;
        if (childControlHeight) it.h = vertical ? (inner.height - gaps) / n : inner.height;
    }

    // When the group controls the size along its direction, the total equals the inner size and
    // alignment there has no effect. Otherwise the spare room is split: inner height 100, two
    // 20-high children and spacing 10 total 50, so a fraction of 0.5 starts 25 below the top.
    float total = gaps;
    for (const Item& it : items) total += vertical ? it.h : it.w;
    const float ax = AnchorFractionX(childAlignment), ay = AnchorFractionY(childAlignment);
    float along = vertical ? innerTop - (inner.height - total) * ay : inner.x + (inner.width - total) * ax;
    const Vec2 topLeft{box.x, box.yMax()};
    for (const Item& it : items) {
        float left, bottom;
        if (vertical) {
            left = inner.x + (inner.width - it.w) * ax;
            bottom = along - it.h;
            along -= it.h + spacing;
        } else {
            left = along;
            bottom = innerTop - it.h - (inner.height - it.h) * ay;
            along += it.w + spacing;
        }
        RectTransform& rt = *it.rt;
        rt.SetAnchors({0, 1});
        rt.sizeDelta = {it.w, it.h};
        // The position is that of the child's pivot, measured from the top-left corner of the full
        // rectangle, not of the padded one.
        rt.anchoredPosition = {left + rt.pivot.x * it.w - topLeft.x, bottom + rt.pivot.y * it.h - topLeft.y};
    }
}

}  // namespace eng
