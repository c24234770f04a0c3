/*
 * Draws one frame of sprites, a radial fill and text, reads the target back and compares pixels.
 * The quads are built first and submitted between BeginFrame and EndFrame.
 */
#include "../render/RenderFixture.h"
#include "UiTestScene.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

using namespace eng;
using rendertest::Pixel;

class UiRenderTest : public rendertest::RenderFixture {};

TEST_F(UiRenderTest, SpritesFillsAndTextReachTheScreen) {
    UiTestScene s;
    s.ui.SetViewportSize({kWidth, kHeight});
    // With the reference resolution equal to the viewport the canvas scale is 1, so the sizes
    // below are target pixels.
    s.canvas->referenceResolution = {kWidth, kHeight};
    SpriteLibrary::Register("ui-test-green-blue", 2, 1, {0, 255, 0, 255, 0, 0, 255, 255});

    // x 10..50, y 10..30: green on the left, blue on the right.
    Image* picture = s.Rect("picture", nullptr, {0, 1}, {10, -10}, {40, 20}, {0, 1})->gameObject().AddComponent<Image>();
    picture->sprite = "ui-test-green-blue";
    // x 100..160, y 10..70: the right half, by a radial fill from the top.
    Image* dial = s.Rect("dial", nullptr, {0, 1}, {100, -10}, {60, 60}, {0, 1})->gameObject().AddComponent<Image>();
    dial->type = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillAmount = 0.5f;
    // x 200..310, y 10..90.
    Text* label = s.Rect("label", nullptr, {0, 1}, {200, -10}, {110, 80}, {0, 1})->gameObject().AddComponent<Text>();
    label->text = "88";
    label->fontSize = 60;

    FrameSettings settings;
    settings.clearColor = {0, 0, 0, 1};
    renderer.BeginFrame(target, settings);
    s.ui.BuildDrawList();
    s.ui.SubmitTo(renderer);
    renderer.EndFrame();
    Read();

    // Stretched to 40 px, the two texels have their centres at x 20 and 40. Probes at 14 and 46
    // lie outside that span, clear of any blend between the colours.
    EXPECT_EQ(At(14, 20), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(46, 20), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(60, 20), (Pixel{0, 0, 0, 255}));
    // The dial's centre is x 130: 145 is in the filled half, 115 in the empty one.
    EXPECT_EQ(At(145, 40), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(At(115, 40), (Pixel{0, 0, 0, 255}));
    // Bright pixels are counted over the whole rectangle because where the strokes fall depends on
    // the font.
    int lit = 0;
    for (int y = 10; y < 90; ++y)
        for (int x = 200; x < 310; ++x) lit += At(x, y).r > 128;
    EXPECT_GT(lit, 200) << "the glyphs were drawn from their atlas";
    EXPECT_EQ(At(315, 50), (Pixel{0, 0, 0, 255}));
}
