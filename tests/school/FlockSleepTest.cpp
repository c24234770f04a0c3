// A free-swimming school sleeps while the player is far from it and culls
// its instanced draw with a box that fits its swimming volume.
#include <gtest/gtest.h>

#include <vector>

#include "SchoolGl.h"
#include "SchoolTestUtil.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "school/FlockSleep.h"

namespace {

using eng::Vec3;

TEST(FlockSleep, ASchoolFarFromThePlayerDoesNoWorkAndDrawsNothingUntilThePlayerComesBack) {
    SCHOOL_REQUIRE_GL();
    schooltest::DrawnWorld drawn;
    ASSERT_TRUE(drawn.Init({0, 0, -40}, 200));
    testsupport::TestWorld& t = drawn.t;
    eng::Renderer& renderer = drawn.renderer;
    eng::RenderSystem& render = *drawn.render;

    eng::GameObject* player = t.Create("Boat");
    player->transform().SetPosition({0, 0, 200});
    auto profile = std::make_shared<game::FlockGfxProfile>();
    profile->material = std::make_shared<eng::Material>(renderer.GetShader("fish_instanced"));
    game::FlockSleep* sleep = nullptr;
    game::ShoalwiseController* s = schooltest::MakeSchool(t, [&](game::ShoalwiseController& c) {
        c.gfxProfile = profile;
        c.fishesCount = 50;
        c.swimmingAreaWidth = 40;
        c.swimmingAreaHeight = 4;
        c.swimmingAreaDepth = 24;
        c.spawnRadius = 3;
        c.neighbourDistance = 2;
        c.scale = {1, 1};
        sleep = c.gameObject().AddComponent<game::FlockSleep>();
        sleep->player = player;
        sleep->pauseDistance = 50;
    });
    // The volume grown by the spawn radius, the neighbour radius and a fish
    // (its mesh is 0.8 long at scale 1) on every side.
    const float margin = 3 + 2 + 0.8f;
    const Vec3 size = s->cullingBox().size;
    EXPECT_NEAR(size.x, 40 + 2 * margin, 1e-3f);
    EXPECT_NEAR(size.y, 4 + 2 * margin, 1e-3f);
    EXPECT_NEAR(size.z, 24 + 2 * margin, 1e-3f);

    // 200 from the centre is 200 - 12 - 5.8 from the box: asleep.
    t.Step(1.0f / 60.0f);
    const std::vector<game::FishData> before = s->fishesData;
    t.Step(1.0f / 60.0f, 3);
    EXPECT_FALSE(s->enabled());
    EXPECT_TRUE(schooltest::SameBits(before, s->fishesData)) << "a sleeping school does not step";
    EXPECT_EQ(renderer.stats().drawCalls, 0);

    // Within 50 of the box: awake, stepping and drawn.
    player->transform().SetPosition({0, 0, 60});
    t.Step(1.0f / 60.0f, 2);
    EXPECT_TRUE(s->enabled());
    EXPECT_FALSE(schooltest::SameBits(before, s->fishesData));
    EXPECT_EQ(renderer.stats().drawCalls, 1);

    // Awake but out of view: the fitted box is culled (the default cube
    // would have been drawn).
    render.settings.view = eng::Mat4::LookAt({0, 0, -40}, {0, 0, -80}, Vec3::up());
    t.Step(1.0f / 60.0f);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    EXPECT_EQ(renderer.stats().culled, 1);
}

}  // namespace
