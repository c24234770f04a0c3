/*
 * Checks the quads an Image adds to the UI draw list by building a small scene, calling
 * BuildDrawList and comparing positions, texture coordinates and colours. The first test reduces
 * the quads to one bounding box, so it doesn't depend on how many quads a fill is cut into. The
 * second reads quads by index, because their order decides what is painted behind what. Positions
 * are screen pixels with y running down.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Outline.h"

using namespace eng;

namespace {

// The bounding box of every quad of the list, in screen pixels.
Rect2D Bounds(const UiDrawList& list) {
    // Starts inverted, so the first corner replaces all four limits. An empty list keeps them and
    // yields a negative width and height, so emptiness has to be tested separately.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiQuad& q : list.quads())
        for (Vec2 p : q.position) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// The image spans x 440..640, y 910..1010.
TEST(ImageDraw, FillShowsItsPartOfTheRectangle) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        Rect2D expected;
    };
    // The 200 x 100 image gives the numbers: a quarter from the right is 50 wide and starts at 640
    // - 50 = 590; 0.3 from the bottom is 30 high and starts at 1010 - 30 = 980.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {440, 910, 50, 100}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {590, 910, 50, 100}},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.3f, {440, 980, 200, 30}},
        {"vertical from the top", FillMethod::Vertical, 1, 0.3f, {440, 910, 200, 30}},
        {"radial half from the top, clockwise: the right half", FillMethod::Radial360, 0, 0.5f, {540, 910, 100, 100}},
        {"radial quarter from the left: the top-left quarter", FillMethod::Radial360, 3, 0.25f, {440, 910, 100, 50}},
        {"radial whole", FillMethod::Radial360, 0, 1.0f, {440, 910, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiTestScene s;
        Image* img = s.ImageRect("bar", nullptr, {0.5f, 0.5f}, {}, {200, 100});
        img->type = ImageType::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        const Rect2D b = Bounds(s.ui.BuildDrawList());
        EXPECT_NEAR(b.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(b.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(b.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(b.height, c.expected.height, 1e-3f);
        // Texture coordinates follow the same part of the picture.
        for (const UiQuad& q : s.ui.drawList().quads())
            for (size_t i = 0; i < 4; ++i) {
                // A corner at x 540 must have u = (540 - 440) / 200 = 0.5: a partial fill crops
                // the picture and doesn't squeeze it.
                EXPECT_NEAR(q.uv[i].x, (q.position[i].x - 440) / 200, 1e-4f);
                EXPECT_NEAR(q.uv[i].y, (q.position[i].y - 910) / 100, 1e-4f);
            }
    }
    UiTestScene s;
    Image* img = s.ImageRect("bar", nullptr, {0.5f, 0.5f}, {}, {200, 100});
    img->type = ImageType::Filled;
    img->fillAmount = 0;
    EXPECT_TRUE(s.ui.BuildDrawList().empty());
}

TEST(ImageDraw, OutlineGoesBehindAndColoursCombine) {
    UiTestScene s;
    Image* img = s.ImageRect("buy", nullptr, {0.5f, 0.5f}, {}, {200, 100});
    img->color = {1, 0.5f, 0.5f, 1};
    auto* outline = img->gameObject().AddComponent<Outline>();
    outline->effectColor = {0, 1, 0, 0.5f};
    outline->effectDistance = {3, 2};
    img->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* button = img->gameObject().AddComponent<Button>();
    button->disabledColor = {0.5f, 0.5f, 0.5f, 1};

    const UiDrawList& list = s.ui.BuildDrawList();
    // Four outline copies come first and the image itself is last, at index 4, so it is painted
    // over them.
    ASSERT_EQ(list.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.quads()[i].color, (Rgba{0, 1, 0, 0.25f}));  // outline alpha x the graphic's
    }
    // The first copy is moved right by the distance's x, 440 + 3; the fourth is moved up by its y,
    // 910 - 2.
    EXPECT_NEAR(list.quads()[0].position[0].x, 443, 1e-3f);
    EXPECT_NEAR(list.quads()[3].position[0].y, 908, 1e-3f);
    EXPECT_EQ(list.quads()[4].color, (Rgba{1, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(list.quads()[4].position[0], (Vec2{440, 910}));

    // Off: no outline; not interactable: the disabled tint.
    outline->SetEnabled(false);
    button->interactable = false;
    const UiDrawList& list2 = s.ui.BuildDrawList();
    ASSERT_EQ(list2.size(), 1u);
    // Image colour times disabled tint: red 1 x 0.5, green and blue 0.5 x 0.5 = 0.25. Alpha stays
    // 0.5 from the group.
    EXPECT_EQ(list2.quads()[0].color, (Rgba{0.5f, 0.25f, 0.25f, 0.5f}));
}
