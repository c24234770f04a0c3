#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "UiTestScene.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBitmap.h"
#include "platform/ui/WorldText.h"

using namespace eng;

TEST(Text, MeasuresWiderForLongerStrings) {
    UiTestScene s;
    Text* price = s.Rect("price", nullptr, {0.5f, 0.5f}, {}, {600, 100})->gameObject().AddComponent<Text>();
    price->fontSize = 40;
    price->text = "1.500";
    const float w = price->preferredWidth();
    EXPECT_GT(w, 0);
    price->text = "1.500.000";
    EXPECT_GT(price->preferredWidth(), w);
    price->fontSize = 80;
    price->text = "1.500";
    // Twice the font size has to give twice the width to a thousandth of a pixel, so advances
    // rounded to whole pixels at each size would normally miss this.
    EXPECT_NEAR(price->preferredWidth(), 2 * w, 1e-3f);
    price->text = "";
    EXPECT_EQ(price->preferredWidth(), 0);
}

TEST(Text, DrawsOneQuadPerVisibleGlyphAlignedInItsRectangle) {
    UiTestScene s;
    RectTransform* rt = s.Rect("label", nullptr, {0.5f, 0.5f}, {}, {600, 100});  // x 240..840, y 910..1010
    Text* label = rt->gameObject().AddComponent<Text>();
    label->text = "1 500";
    label->fontSize = 40;
    label->alignment = TextAnchor::MiddleRight;
    const UiDrawList& list = s.ui.BuildDrawList();
    ASSERT_EQ(list.size(), 4u);  // the space draws nothing
    // The extremes start far outside the screen on the wrong side, so the first corner replaces
    // them.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const UiQuad& q : list.quads()) {
        ASSERT_NE(q.bitmap, nullptr);
        for (Vec2 p : q.position) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // The last digit's ink may stop a little short of its advance, hence 4 px of slack.
    EXPECT_NEAR(maxX, 840, 4);  // flush right
    // x 540 is the middle of the rectangle: the whole text has to lie in the right half.
    EXPECT_GT(minX, 240 + 300);
    EXPECT_GT(minY, 910);       // vertically inside
    EXPECT_LT(maxY, 1010);
    EXPECT_NEAR((minY + maxY) / 2, 960, 8);
}

TEST(Text, WrapsAtWordsThatRunPastTheWidth) {
    UiTestScene s;
    Text* label = s.Rect("label", nullptr, {0.5f, 0.5f}, {}, {10, 10})->gameObject().AddComponent<Text>();
    label->text = "Speed 20";
    // Gives the height of the ink in font sizes, taking corner 0 as the top and corner 2 as the
    // bottom of a quad.
    auto lines = [&] {
        const UiDrawList& list = s.ui.BuildDrawList();
        float top = 1e9f, bottom = -1e9f;
        for (const UiQuad& q : list.quads()) {
            top = std::min(top, q.position[0].y);
            bottom = std::max(bottom, q.position[2].y);
        }
        return (bottom - top) / label->fontSize;
    };
    label->wordWrap = false;
    const float oneLine = lines();
    label->wordWrap = true;
    // On one line the ink reaches down to the tail of the "p"; on two it ends at the baseline of
    // "20". The growth is thus one line step less that tail, which is why the bound is below a
    // full font size.
    EXPECT_GT(lines(), oneLine + 0.8f);  // "20" went to a second line
}

TEST(WorldText, StandsWhereTheProjectionPutsItsPoint) {
    UiTestScene s;
    // Takes the place of a camera: pixels are ten times the world x and y, and z passes through as
    // the depth.
    s.ui.SetWorldProjection([](Vec3 p) -> std::optional<Vec3> { return Vec3{p.x * 10, p.y * 10, p.z}; });
    GameObject* pad = s.t.Create("pad");
    pad->transform().SetPosition({50, 60, 5});
    auto* label = pad->AddComponent<WorldText>();
    label->offset = {1, 0, 0};
    label->text = "250";
    const UiDrawList& list = s.ui.BuildDrawList();
    ASSERT_EQ(list.size(), 3u);
    float minX = 1e9f, maxX = -1e9f;
    for (const UiQuad& q : list.quads()) {
        minX = std::min(minX, q.position[0].x);
        maxX = std::max(maxX, q.position[1].x);
    }
    EXPECT_NEAR((minX + maxX) / 2, 510, 4);  // centred on (51, 60) * 10

    pad->transform().SetPosition({50, 60, -1});  // behind the camera
    // The projection still returns a point here, so it is the negative depth, not an empty
    // optional, that has to drop the label.
    EXPECT_TRUE(s.ui.BuildDrawList().empty());
}

// A price over its pad goes with the pad: once the pad is off the screen
// the price is not left standing at the edge, unless the label is a free one.
TEST(WorldText, ALabelThatNamesItsParentShowsOnlyWhileTheParentIsInView) {
    UiTestScene s;
    s.ui.SetWorldProjection([](Vec3 p) -> std::optional<Vec3> { return Vec3{p.x * 10, p.y * 10, p.z}; });
    GameObject* pad = s.t.Create("pad");
    GameObject* price = s.t.Create("price", pad);
    price->transform().SetLocalPosition({-20, 0, 0});  // the label stands well inside of its pad
    auto* label = price->AddComponent<WorldText>();
    label->text = "150";
    label->onlyWithParentInView = true;
    const Vec2i view = s.ui.viewportSize();
    struct Case {
        Vec3 pad;
        bool shown;
    };
    const Case cases[] = {
        {{50, 60, 5}, true},                                               // both on the screen
        {{static_cast<float>(view.x) / 10 + 5, 60, 5}, false},             // the pad past the right edge
        {{30, static_cast<float>(view.y) / 10 + 3, 5}, false},             // past the bottom
        {{25, -2, 5}, false},                                              // past the top
    };
    for (const Case& c : cases) {
        pad->transform().SetPosition(c.pad);
        EXPECT_EQ(!s.ui.BuildDrawList().empty(), c.shown) << c.pad.x << ", " << c.pad.y;
    }
    label->onlyWithParentInView = false;
    pad->transform().SetPosition(cases[1].pad);
    EXPECT_FALSE(s.ui.BuildDrawList().empty()) << "a free label stands wherever its own point is";
}

// A label in the world changes pixel size with every step of the camera: a
// sweep over every size keeps a bounded set of atlases (exact up to 48 px,
// shared and scaled by at most 5 % above, none above 128 px), and text
// drawn from a shared atlas is scaled to its asked size.
TEST(Font, ASweepOverEverySizeKeepsABoundedSetOfAtlases) {
    Font* font = Font::Get();
    ASSERT_NE(font, nullptr);
    std::set<const GlyphAtlas*> atlases;
    size_t bytes = 0;
    for (int size = 1; size <= 400; ++size) {
        SCOPED_TRACE(size);
        const GlyphAtlas& atlas = font->Atlas(size);
        // Atlases are told apart by address, and insert reports true just the first time, so a
        // shared bitmap is added to the total once. One byte is counted per bitmap pixel.
        if (atlases.insert(&atlas).second) bytes += static_cast<size_t>(atlas.bitmap->width()) * atlas.bitmap->height();
        if (size <= 48) {
            EXPECT_EQ(atlas.pixelSize, size);
        } else if (size <= 128) {
            EXPECT_NEAR(static_cast<float>(atlas.pixelSize) / static_cast<float>(size), 1.0f, 0.05f);
        } else {
            EXPECT_EQ(atlas.pixelSize, 128);
        }
    }
    // Sizes 1 to 48 already take 48 atlases, which leaves 16 for everything above.
    EXPECT_LE(atlases.size(), 64u);
    EXPECT_LT(bytes, 64u << 20) << "all atlases of the sweep, in bytes";

    UiTestScene s;
    Text* label = s.Rect("label", nullptr, {0.5f, 0.5f}, {}, {1000, 400})->gameObject().AddComponent<Text>();
    label->text = "Tuna";
    auto span = [&](float fontSize) {
        label->fontSize = fontSize;
        float left = 1e9f, right = -1e9f;
        for (const UiQuad& q : s.ui.BuildDrawList().quads()) {
            left = std::min(left, q.position[0].x);
            right = std::max(right, q.position[1].x);
        }
        return right - left;
    };
    // Both sizes have to share an atlas, or the ratio below would say nothing about scaling. Drawn
    // unscaled from it, the two spans would be equal: a ratio of 1 instead of 1.0417, far outside
    // the 0.005 allowed.
    ASSERT_EQ(&font->Atlas(100), &font->Atlas(96));
    EXPECT_NEAR(span(100) / span(96), 100.0f / 96.0f, 0.005f);
}

// Kept for good, every size a moving camera gave the labels in the world
// stayed baked: the drawn game's heap grew by tens of megabytes. Frame by
// frame the atlases are held to a budget (beyond what the frame itself
// uses), and text whose atlas was dropped is laid out again on a live one,
// exactly as before.
TEST(Font, AtlasesAreHeldToABudgetFrameByFrameAndTextFollowsADrop) {
    Font* font = Font::Get();
    ASSERT_NE(font, nullptr);
    Font::DropAtlases();  // whatever earlier tests baked
    EXPECT_EQ(Font::AtlasBytes(), 0u);
    const size_t budget = 2u << 20;
    for (int size = 1; size <= 200; ++size) {
        SCOPED_TRACE(size);
        const GlyphAtlas& atlas = font->Atlas(size);
        const size_t frame = static_cast<size_t>(atlas.bitmap->width()) * static_cast<size_t>(atlas.bitmap->height());
        Font::TrimAtlases(budget);
        EXPECT_LE(Font::AtlasBytes(), budget + frame);
    }

    UiTestScene s;
    Text* label = s.Rect("label", nullptr, {0.5f, 0.5f}, {}, {1000, 400})->gameObject().AddComponent<Text>();
    label->text = "Tuna";
    label->fontSize = 30;
    const std::vector<UiQuad> before = s.ui.BuildDrawList().quads();
    ASSERT_FALSE(before.empty());
    const uint64_t generation = Font::AtlasGeneration();
    // Two trims with nothing drawn between: the label's atlas goes.
    Font::TrimAtlases(0);
    Font::TrimAtlases(0);
    EXPECT_EQ(Font::AtlasBytes(), 0u);
    EXPECT_GT(Font::AtlasGeneration(), generation);
    const std::vector<UiQuad> after = s.ui.BuildDrawList().quads();
    ASSERT_EQ(after.size(), before.size());
    const UiBitmap* live = font->Atlas(30).bitmap.get();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].bitmap, live) << "quad " << i << " points at the atlas held now";
        EXPECT_EQ(after[i].position, before[i].position) << "quad " << i;
        EXPECT_EQ(after[i].uv, before[i].uv) << "quad " << i;
    }
}
