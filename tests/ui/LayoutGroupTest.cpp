#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/LayoutGroup.h"

using namespace eng;

namespace {

void ExpectRect(const Rect2D& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

TEST(LayoutGroup, VerticalStacksActiveChildrenFromTheTop) {
    UiTestScene s;
    // The list spans x 340..740, y 660..1260 (top-left).
    RectTransform* list = s.Rect("list", nullptr, {0.5f, 0.5f}, {}, {400, 600});
    auto* group = list->gameObject().AddComponent<LayoutGroup>();
    group->spacing = 10;
    group->padding = {20, 0, 30, 0};  // left, right, top, bottom
    group->childAlignment = TextAnchor::UpperCenter;
    // Children start with anchors, pivots and positions the group overrides.
    RectTransform* a = s.Rect("a", &list->gameObject(), {1, 0}, {77, 77}, {100, 50}, {0, 0});
    RectTransform* hidden = s.Rect("hidden", &list->gameObject(), {0, 0}, {}, {100, 500});
    RectTransform* b = s.Rect("b", &list->gameObject(), {0.5f, 0.5f}, {}, {200, 80});
    RectTransform* c = s.Rect("c", &list->gameObject(), {0.5f, 0.5f}, {}, {100, 40}, {1, 1});
    hidden->gameObject().SetActive(false);
    s.ui.UpdateLayout();

    // Inner box x 360..740 (centre 550), from y 690 down.
    ExpectRect(a->screenRect(), 500, 690, 100, 50);
    ExpectRect(b->screenRect(), 450, 750, 200, 80);
    ExpectRect(c->screenRect(), 500, 840, 100, 40);

    // Activating a child makes room for it at its place in the order.
    hidden->gameObject().SetActive(true);
    s.ui.UpdateLayout();
    ExpectRect(b->screenRect(), 450, 1260, 200, 80);
}

TEST(LayoutGroup, HorizontalSharesTheSpaceItControlsAndAlignsTheBlock) {
    UiTestScene s;
    RectTransform* bar = s.Rect("bar", nullptr, {0, 0}, {}, {600, 100}, {0, 0});  // x 0..600, y 1820..1920
    auto* group = bar->gameObject().AddComponent<LayoutGroup>();
    group->direction = LayoutDirection::Horizontal;
    group->spacing = 20;
    group->childControlWidth = true;
    group->childAlignment = TextAnchor::LowerRight;
    RectTransform* a = s.Rect("a", &bar->gameObject(), {}, {}, {1, 40});
    RectTransform* b = s.Rect("b", &bar->gameObject(), {}, {}, {1, 60});
    s.ui.UpdateLayout();
    // (600 - 20) / 2 = 290 each; heights kept and aligned to the bottom.
    ExpectRect(a->screenRect(), 0, 1880, 290, 40);
    ExpectRect(b->screenRect(), 310, 1860, 290, 60);

    group->childControlWidth = false;
    a->sizeDelta = {100, 40};
    b->sizeDelta = {100, 60};
    s.ui.UpdateLayout();
    // The block of 220 units sits at the right end.
    ExpectRect(a->screenRect(), 380, 1880, 100, 40);
    ExpectRect(b->screenRect(), 500, 1860, 100, 60);
}
