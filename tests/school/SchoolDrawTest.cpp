// An instanced school draws itself once a frame through the render system.
#include <gtest/gtest.h>

#include <vector>

#include "SchoolGl.h"
#include "SchoolTestUtil.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace {

TEST(ShoalwiseDraw, AnInstancedSchoolIsOneDrawAFrameWhileEnabled) {
    SCHOOL_REQUIRE_COMPUTE();
    eng::Renderer renderer;
    eng::RenderTarget target;
    ASSERT_TRUE(renderer.Init());
    ASSERT_TRUE(target.Create(160, 120));
    testsupport::TestWorld t;
    eng::RenderSystem& render = t.world().GetSystem<eng::RenderSystem>();
    render.Attach(&renderer, &target);
    render.settings.shadows = false;
    render.settings.clearColor = {0, 0, 0, 1};
    render.settings.view = eng::Mat4::LookAt({0, 0, -12}, {0, 0, 0}, eng::Vec3::up());
    render.settings.projection = eng::Mat4::Perspective(50, 160.0f / 120.0f, 0.5f, 100);

    auto profile = std::make_shared<game::FlockGfxProfile>();
    profile->mesh = std::make_shared<eng::Mesh>(eng::Primitives::Fish(1.0f, {1, 0.5f, 0.1f, 1}, {1, 1, 1, 1}));
    profile->material = std::make_shared<eng::Material>(renderer.GetShader("fish_instanced"));
    ASSERT_TRUE(profile->material->shader());
    eng::GameObject* centre = t.Create("Centre");  // keeps the school in view
    game::ShoalwiseController* s = schooltest::MakeSchool(t, [&](game::ShoalwiseController& c) {
        c.followTarget = true;
        c.target = centre;
        c.gfxProfile = profile;
        c.fishesCount = 40;
        c.scale = {1, 1};
    });
    ASSERT_TRUE(s->drawArguments().IsValid());
    ASSERT_NE(s->instancedMaterial(), profile->material.get()) << "the school draws with its own copy";

    t.Step(1.0f / 60.0f);
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(target.ReadPixels(pixels));
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    EXPECT_GT(lit, 50) << "the fish are on screen";

    s->SetEnabled(false);
    t.Step(1.0f / 60.0f);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
}

}  // namespace
