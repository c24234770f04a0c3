/*
 * Checks on rendered pixels how screen quads are placed, textured and tinted, and that screenshots
 * are written the right way up. The quad test draws four quads in one frame on the fixture's
 * target; Read copies the finished frame into the buffer that At samples, so it has to follow
 * EndFrame. The screenshot test uses no renderer: it writes a tiny image to a temporary file and
 * decodes it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "RenderFixture.h"
#include "platform/log/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Texture.h"
#include "platform/ui/PngFile.h"


namespace {

using namespace eng;
using rendertest::Pixel;

class ScreenQuadTest : public rendertest::RenderFixture {};

TEST_F(ScreenQuadTest, QuadsUseTopLeftPixelsAndUprightTextures) {
    // 2x2 texture, row 0 on top: red green / blue white.
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Nearest filtering keeps each texel a flat block, so the exact colour comparisons below hold;
    // blended neighbours would give mixed values.
    Texture image(2, 2, rgba, Texture::Format::Rgba8, Texture::Filter::Nearest);
    const uint8_t alpha[4] = {255, 0, 0, 255};
    Texture glyph(2, 2, alpha, Texture::Format::Alpha8, Texture::Filter::Nearest);

    FrameSettings settings;
    settings.clearColor = {0, 0, 0, 1};
    renderer.BeginFrame(target, settings);
    renderer.DrawScreenQuad({10, 20, 40, 30}, {1, 1, 0, 1});
    renderer.DrawScreenQuad({100, 100, 80, 80}, Rgba::white(), &image);
    // Right column of the image only, tinted half grey.
    renderer.DrawScreenQuad({200, 100, 40, 80}, {0.5f, 0.5f, 0.5f, 1}, &image, {0.5f, 0, 0.5f, 1});
    // Alpha8 reads as white with that alpha, tinted by the colour.
    renderer.DrawScreenQuad({250, 20, 40, 40}, {0, 1, 1, 1}, &glyph);
    renderer.EndFrame();
    EXPECT_EQ(renderer.stats().screenQuads, 4);
    Read();

    EXPECT_EQ(At(12, 22), (Pixel{255, 255, 0, 255}));
    // The rectangle is x, y, width, height: 10 + 40 and 20 + 30 put the far corner at 50,50, so
    // 48,48 is still inside.
    EXPECT_EQ(At(48, 48), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(At(12, 52), (Pixel{0, 0, 0, 255})) << "the quad ends at y = 50";
    EXPECT_EQ(At(120, 120), (Pixel{255, 0, 0, 255})) << "top-left texel at the top left";
    EXPECT_EQ(At(160, 120), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(120, 160), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(160, 160), (Pixel{255, 255, 255, 255}));
    // Half of 255 is 127.5, which is stored as 128. y = 120 is in the upper half of the quad, on
    // green; 160 is on white.
    EXPECT_EQ(At(220, 120), (Pixel{0, 128, 0, 255}));
    EXPECT_EQ(At(220, 160), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(At(255, 25), (Pixel{0, 255, 255, 255}));
    EXPECT_EQ(At(285, 25), (Pixel{0, 0, 0, 255})) << "zero alpha leaves the background";
}

TEST(Screenshot, WritesGlRowsAsATopDownPng) {
    // Bottom row first, as read from GL: bottom red, top blue.
    std::vector<uint8_t> rows = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    std::string path = (std::filesystem::path(testing::TempDir()) / "flip.png").string();
    ASSERT_TRUE(Screenshot::WritePng(path, 2, 2, rows));
    std::optional<RgbaImage> png = ReadPngFile(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 2);
    EXPECT_EQ(png->height, 2);
    const uint8_t* img = png->pixels.data();
    EXPECT_EQ(img[2], 255) << "top-left pixel is the top (blue) row";
    EXPECT_EQ(img[0], 0);
    // A row is 2 pixels of 4 bytes, so byte 8 starts the second row.
    EXPECT_EQ(img[8], 255) << "bottom-left pixel is red";

    ScopedLogCapture log;
    // 3x2 would need 24 bytes and rows holds 16.
    EXPECT_FALSE(Screenshot::WritePng(path, 3, 2, rows)) << "size does not match the pixels";
    EXPECT_FALSE(Screenshot::WritePng("/no/such/dir/x.png", 2, 2, rows));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
