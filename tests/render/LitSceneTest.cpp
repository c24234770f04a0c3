/*
 * Renders small scenes with the lit and unlit shaders and checks single pixels against what the
 * geometry and colours predict. The fixture fixes the camera, sun and shadow area; a test may
 * change those settings before BeginFrame, then submits its draws and reads the target back after
 * EndFrame. World points are turned into pixel positions with the same projection and view
 * matrices the frame used, so a changed camera needs a fresh ViewProj. The checks cover object
 * colour, shading, shadows, per-draw overrides and the order of transparent draws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Primitives.h"
#include "platform/render/Screenshot.h"
#include "RenderFixture.h"

namespace {

using namespace eng;
using rendertest::Pixel;

class LitSceneTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        lit = renderer.GetShader("lit");
        ASSERT_TRUE(lit);
        settings.view = Mat4::LookAt({0, 9, -13}, {0, 0.5f, 0});
        settings.projection = Mat4::Perspective(50, float(kWidth) / kHeight, 0.3f, 100);
        settings.clearColor = {0.5f, 0.7f, 0.9f, 1};
        // The sun shines from -x toward +x, so shadows fall toward +x.
        settings.sunDirection = Vec3{1, -1, 0}.normalized();
        settings.shadowCenter = Vec3::zero();
        settings.shadowExtent = 12;
    }
    Mat4 ViewProj() const { return settings.projection * settings.view; }

    std::shared_ptr<Shader> lit;
    FrameSettings settings;
};

// True when the channel is above 60 and more than one and a half times each of the other two. The
// maths is in integers: at 100 the others may reach 66 (66 * 3 / 2 = 99) but not 67, which gives
// 100.
bool Dominant(Pixel p, char channel) {
    int c = channel == 'r' ? p.r : channel == 'g' ? p.g : p.b;
    int o1 = channel == 'r' ? p.g : p.r, o2 = channel == 'b' ? p.g : p.b;
    return c > 60 && c > o1 * 3 / 2 && c > o2 * 3 / 2;
}

TEST_F(LitSceneTest, SmallSceneShowsLitObjectColoursAndShadows) {
    Mesh ground = Primitives::Plane({30, 30}, 4, 4);
    Mesh box = Primitives::Box({1.6f, 1.6f, 1.6f});
    Mesh pillar = Primitives::Box({1, 4, 1});
    Mesh sphere = Primitives::Sphere(1.0f, 14, 10);
    Material groundMat(lit), red(lit), blue(lit), yellow(lit), white(lit);
    groundMat.color = {0.55f, 0.6f, 0.5f, 1};
    red.color = {0.9f, 0.12f, 0.1f, 1};
    blue.color = {0.1f, 0.25f, 0.95f, 1};
    yellow.color = {0.95f, 0.85f, 0.1f, 1};
    white.color = {0.9f, 0.9f, 0.9f, 1};

    // The heights are half of each object's size, so the boxes and the sphere rest on the ground
    // at y = 0. Adding 0.8 to a box centre later gives the middle of its top face.
    const Vec3 redAt{-4, 0.8f, 1}, blueAt{4, 1.0f, 2}, yellowAt{-2, 0.8f, -4};
    renderer.BeginFrame(target, settings);
    renderer.Draw(ground, groundMat, Mat4::identity());
    renderer.Draw(box, red, Mat4::TRS(redAt, Quat::Yaw(30), Vec3::one()));
    renderer.Draw(sphere, blue, Mat4::Translate(blueAt));
    renderer.Draw(box, yellow, Mat4::Translate(yellowAt));
    renderer.Draw(pillar, white, Mat4::Translate({0, 2, 0}));
    renderer.EndFrame();
    // One per Draw call; the shadow pass is counted separately.
    EXPECT_EQ(renderer.stats().drawCalls, 5);
    EXPECT_GT(renderer.stats().shadowDrawCalls, 0);
    Read();

    std::string png = (std::filesystem::path(testing::TempDir()) / "lit_scene.png").string();
    ASSERT_TRUE(Screenshot::WritePng(png, kWidth, kHeight, pixels));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    std::set<int> distinct;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4) {
            Pixel p = At(x, y);
            distinct.insert((p.r << 16) | (p.g << 8) | p.b);
        }
    EXPECT_GT(distinct.size(), 20u) << "the frame should not be one flat colour";

    const Mat4 vp = ViewProj();
    // Each object's colour shows at its centre, lit (not black, not clipped grey).
    Pixel r = AtWorld(vp, redAt + Vec3{0, 0.8f, 0});
    // The centre lies inside the sphere, so this reads the surface point in front of it on the
    // same view ray.
    Pixel b = AtWorld(vp, blueAt);
    Pixel y = AtWorld(vp, yellowAt + Vec3{0, 0.8f, 0});
    EXPECT_TRUE(Dominant(r, 'r')) << r.r << "," << r.g << "," << r.b;
    EXPECT_TRUE(Dominant(b, 'b')) << b.r << "," << b.g << "," << b.b;
    EXPECT_TRUE(y.r > 120 && y.g > 100 && y.b < y.g / 2) << y.r << "," << y.g << "," << y.b;
    // The top of the yellow box faces the sun more than its front: flat
    // shading gives the two faces different brightness.
    Pixel top = AtWorld(vp, yellowAt + Vec3{0, 0.8f, 0});
    // The front face looks toward -z, at right angles to the sun direction, so it gets no direct
    // sun, while the top is lit at 45 degrees.
    Pixel front = AtWorld(vp, yellowAt + Vec3{0, 0, -0.8f});
    EXPECT_NE(top.Luma(), front.Luma());

    // The pillar's shadow falls toward +x, a strip as wide as the pillar.
    Pixel shaded = AtWorld(vp, {2.5f, 0, 0});
    // With the sun at 45 degrees the 4-high pillar shades the ground up to x = 4.5, for z between
    // -0.5 and 0.5. The first point is inside that strip; this one has the same x but lies beside
    // it.
    Pixel sunny = AtWorld(vp, {2.5f, 0, -2});
    // An integer form of "below 80 percent": if the sunny pixel is 100, the shaded one may be at
    // most 79.
    EXPECT_LT(shaded.Luma() * 10, sunny.Luma() * 8) << "shadow " << shaded.r << "," << shaded.g << "," << shaded.b << " vs sun " << sunny.r << "," << sunny.g << "," << sunny.b;
    // Near the top edge the view passes beyond the far end of the ground at z = 15, so only the
    // clear colour is left. 0.5 * 255 = 127.5, and the tolerance of 1 allows rounding either way.
    Pixel sky = At(kWidth / 2, 2);
    EXPECT_NEAR(sky.r, 128, 1) << "clear colour above the horizon";
    EXPECT_NEAR(sky.g, 179, 1);
    EXPECT_NEAR(sky.b, 230, 1);
}

TEST_F(LitSceneTest, PropertyBlockOverridesOnlyItsOwnDraw) {
    settings.shadows = false;
    Mesh box = Primitives::Box({2, 2, 2});
    Material white(lit);
    white.color = {0.9f, 0.9f, 0.9f, 1};
    MaterialPropertyBlock redBlock;
    redBlock.SetColor(Material::kColorName, {1, 0, 0, 1});
    const Vec3 left{-3, 1, 0}, right{3, 1, 0};
    renderer.BeginFrame(target, settings);
    renderer.Draw(box, white, Mat4::Translate(left), &redBlock);
    // Same mesh and material as the draw before, but without a block, so an override that stayed
    // set on the shader would turn this box red too.
    renderer.Draw(box, white, Mat4::Translate(right));
    renderer.EndFrame();
    Read();
    Pixel l = AtWorld(ViewProj(), left + Vec3{0, 1, 0});
    Pixel r = AtWorld(ViewProj(), right + Vec3{0, 1, 0});
    EXPECT_TRUE(Dominant(l, 'r')) << l.r << "," << l.g << "," << l.b;
    // White gives nearly equal red and blue, whereas a leaked red would drive them far apart.
    EXPECT_LT(std::abs(r.r - r.b), 30) << "the block's red leaked into the next draw: " << r.r << "," << r.g << ","
                                       << r.b;
}

TEST_F(LitSceneTest, TransparentDrawsBlendBackToFront) {
    settings.shadows = false;
    std::shared_ptr<Shader> unlit = renderer.GetShader("unlit");
    ASSERT_TRUE(unlit);
    Mesh disc = Primitives::Disc(3, 24);
    Material nearBlue(unlit), farRed(unlit);
    nearBlue.transparent = farRed.transparent = true;
    nearBlue.color = {0, 0, 1, 0.5f};
    farRed.color = {1, 0, 0, 0.5f};
    // Discs standing up facing the camera; the near one is submitted first,
    // so only sorting puts it on top.
    settings.view = Mat4::LookAt({0, 0, -10}, {0, 0, 0});
    Mat4 faceCamera = Mat4::Rotate(Quat::Euler(-90, 0, 0));
    renderer.BeginFrame(target, settings);
    // The right-hand matrix applies first: the disc is turned about its own centre and then moved,
    // so it stays on the view axis.
    renderer.Draw(disc, nearBlue, Mat4::Translate({0, 0, -2}) * faceCamera);
    renderer.Draw(disc, farRed, Mat4::Translate({0, 0, 2}) * faceCamera);
    renderer.EndFrame();
    Read();
    Pixel p = At(kWidth / 2, kHeight / 2);
    // Mixing each disc half and half with what is behind it, red then blue over the clear colour
    // gives about r = 96, b = 185. In submission order it would be about r = 159, b = 121 and this
    // check would fail.
    EXPECT_GT(p.b, p.r + 40) << "near (blue) should dominate: " << p.r << "," << p.g << "," << p.b;
    EXPECT_GT(p.r, 40) << "the far disc shows through";
}

}  // namespace
