#include <gtest/gtest.h>

#include <functional>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

using namespace eng;

namespace {

// back: the whole screen. panel: 400 x 400 in the middle (x 340..740,
// y 760..1160), with icon: 100 x 100 in its middle. later: a sibling after
// the panel, overlapping its right part (x 640..840, y 860..1060). Two more
// canvases: "over" (sorting order 1) with a square in the top-left corner,
// and "under" (order -1, made last) with one in the bottom-left corner.
struct HitScene : UiTestScene {
    Image *back, *panel, *icon, *later, *overTop, *underBottom;
    HitScene() {
        back = ImageRect("back", nullptr, {}, {}, {});
        back->GetComponent<RectTransform>()->anchorMax = {1, 1};
        panel = ImageRect("panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 400});
        icon = ImageRect("icon", &panel->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 100});
        later = ImageRect("later", nullptr, {0.5f, 0.5f}, {200, 0}, {200, 200});

        GameObject* over = t.Create("over");
        over->AddComponent<Canvas>()->sortingOrder = 1;
        overTop = ImageRect("overTop", over, {0, 1}, {100, -100}, {200, 200});
        GameObject* under = t.Create("under");
        under->AddComponent<Canvas>()->sortingOrder = -1;
        underBottom = ImageRect("underBottom", under, {0, 0}, {100, 100}, {200, 200});
    }
    std::string HitName(Vec2 p) {
        Graphic* g = ui.Raycast(p);
        return g ? g->gameObject().name : "none";
    }
};

}  // namespace

TEST(HitTest, TopmostTargetUnderThePoint) {
    HitScene s;
    struct Case {
        Vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{540, 960}, "icon"},         // a child is over its parent
        {{400, 800}, "panel"},        // inside the panel, outside the icon
        {{700, 960}, "later"},        // a later sibling is over an earlier one
        {{741, 800}, "back"},         // just right of the panel
        {{100, 100}, "overTop"},      // a higher canvas is over the main one
        {{100, 1850}, "back"},        // a lower canvas is under it, though made later
        {{1079, 1919}, "back"},       // the last pixel of the screen
        {{1080, 960}, "none"},        // right edge: outside
        {{-1, 960}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(s.HitName(c.point), c.expected);
    }
}

TEST(HitTest, WhatTakesNoPressIsSkipped) {
    struct Case {
        const char* what;
        std::function<void(HitScene&)> change;
        Vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {"icon not a raycast target", [](HitScene& s) { s.icon->raycastTarget = false; }, {540, 960}, "panel"},
        {"icon inactive", [](HitScene& s) { s.icon->gameObject().SetActive(false); }, {540, 960}, "panel"},
        {"panel inactive takes its child along",
         [](HitScene& s) { s.panel->gameObject().SetActive(false); }, {540, 960}, "back"},
        {"panel image disabled, icon still there", [](HitScene& s) { s.panel->SetEnabled(false); }, {540, 960}, "icon"},
        {"panel image disabled", [](HitScene& s) { s.panel->SetEnabled(false); }, {400, 800}, "back"},
        {"faded-out group, still blocking raycasts",
         [](HitScene& s) { s.panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0; }, {540, 960}, "back"},
        {"group that blocks no raycasts",
         [](HitScene& s) { s.panel->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {540, 960},
         "back"},
        {"half-faded group still blocks",
         [](HitScene& s) { s.panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f; }, {540, 960}, "icon"},
        {"disabled group has no effect",
         [](HitScene& s) {
             auto* g = s.panel->gameObject().AddComponent<CanvasGroup>();
             g->alpha = 0;
             g->SetEnabled(false);
         },
         {540, 960}, "icon"},
        {"text is no target by default",
         [](HitScene& s) { s.Rect("label", nullptr, {0.5f, 0.5f}, {}, {300, 300})->gameObject().AddComponent<Text>(); },
         {540, 960}, "icon"},
        {"canvas inactive", [](HitScene& s) { s.canvasObject->SetActive(false); }, {540, 960}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitScene s;
        c.change(s);
        EXPECT_EQ(s.HitName(c.point), c.expected);
    }
}
