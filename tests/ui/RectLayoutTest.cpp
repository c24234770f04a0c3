#include <gtest/gtest.h>

#include "UiTestScene.h"

using namespace eng;

namespace {

void ExpectRect(const Rect2D& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

// Canvas units are y up; screen rectangles come out top-left, y down.
TEST(RectLayout, AnchorsPivotAndPositionGiveTheScreenRectangle) {
    struct Case {
        const char* what;
        Vec2i viewport;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Rect2D expected;
    };
    const Case cases[] = {
        {"centred", {1080, 1920}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        {"top-left corner", {1080, 1920}, {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 20, 100, 50}},
        {"bottom-right corner", {1080, 1920}, {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {870, 1810, 200, 100}},
        {"pivot off the centre", {1080, 1920}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {540, 910, 100, 50}},
        {"stretch with a margin", {1080, 1920}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"top band", {1080, 1920}, {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {0, 200}, {0, 100, 1080, 200}},
        // Half the reference width at match 0: everything at half size.
        {"scaled canvas", {540, 960}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {100, 50}, {255, 467.5f, 50, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiTestScene s;
        s.ui.SetViewportSize(c.viewport);
        RectTransform* rt = s.Rect("r", nullptr, {}, c.position, c.size, c.pivot);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        ExpectRect(rt->screenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(RectLayout, ChildrenFollowTheirParentAndItsScale) {
    UiTestScene s;
    RectTransform* panel = s.Rect("panel", nullptr, {0.5f, 0.5f}, {100, 0}, {400, 400});
    RectTransform* child = s.Rect("child", &panel->gameObject(), {1, 1}, {-10, -10}, {50, 50}, {1, 1});
    // The panel spans x 440..840 and y 760..1160 (top-left); the child sits
    // in its top-right corner, 10 units in.
    ExpectRect(panel->screenRect(), 440, 760, 400, 400);
    ExpectRect(child->screenRect(), 780, 770, 50, 50);

    // Scaling the panel about its pivot (640, 960) scales the child with it.
    panel->transform().SetLocalScale({2, 2, 1});
    ExpectRect(panel->screenRect(), 240, 560, 800, 800);
    ExpectRect(child->screenRect(), 920, 580, 100, 100);

    // Matching the height of a square screen: 1080 / 1920 of the units.
    s.canvas->matchWidthOrHeight = 1;
    s.ui.SetViewportSize({1080, 1080});
    EXPECT_NEAR(s.canvas->scaleFactor(), 0.5625f, 1e-5f);
}

TEST(RectLayout, SetScreenPositionPutsThePivotOnTheCameraScreenPoint) {
    UiTestScene s;
    s.ui.SetViewportSize({540, 960});  // canvas scale 0.5
    RectTransform* parent = s.Rect("overlay", nullptr, {0, 0}, {30, 40}, {200, 200});
    RectTransform* popup = s.Rect("popup", &parent->gameObject(), {1, 0}, {0, 0}, {100, 60}, {0.5f, 0});
    popup->SetScreenPosition({300, 100});  // pixels from the bottom left
    EXPECT_NEAR(popup->screenPosition().x, 300, 1e-3f);
    EXPECT_NEAR(popup->screenPosition().y, 100, 1e-3f);
    // Pivot at the bottom centre: the rectangle stands on that point.
    ExpectRect(popup->screenRect(), 275, 960 - 100 - 30, 50, 30);
}
