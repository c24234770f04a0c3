// An instanced school draws itself once a frame through the render system.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "SchoolGl.h"
#include "SchoolTestUtil.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/random/Random.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace {

TEST(ShoalwiseDraw, AnInstancedSchoolIsOneDrawAFrameWhileEnabled) {
    SCHOOL_REQUIRE_GL();
    schooltest::DrawnWorld drawn;
    ASSERT_TRUE(drawn.Init({0, 0, -12}, 100));
    testsupport::TestWorld& t = drawn.t;
    eng::Renderer& renderer = drawn.renderer;
    eng::RenderTarget& target = drawn.target;
    eng::RenderSystem& render = *drawn.render;
    render.settings.clearColor = {0, 0, 0, 1};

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

// The fish a profile builds for an instanced school is light and closed:
// every edge is crossed as often in one direction as in the other (the fin's
// two sides meet at its root), so leaving the faces turned from the sun out
// of the shadow map loses no part of the fish's shadow.
TEST(ShoalwiseDraw, TheProfilesFishMeshIsLightAndClosed) {
    game::FlockGfxProfile profile;
    profile.EnsureAssets();
    ASSERT_TRUE(profile.mesh);
    const eng::Mesh& m = *profile.mesh;
    EXPECT_TRUE(profile.closedMesh);
    EXPECT_LE(m.vertexCount(), 36);
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) ++edges[{m.indices[i + e], m.indices[i + (e + 1) % 3]}];
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        EXPECT_EQ(back == edges.end() ? 0 : back->second, count) << edge.first << "-" << edge.second << " is open";
    }
    // Closed and consistently wound: the winding is outward if the volume it
    // encloses is positive (the world is left-handed, faces run clockwise).
    double volume = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const eng::Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        volume += eng::Vec3::Dot(a, eng::Vec3::Cross(b, c));
    }
    EXPECT_GT(volume, 0);
    // The tail wave bends what lies behind the middle: the fin and the root.
    int behind = 0;
    for (const eng::Vec3& p : m.positions) behind += p.z < -0.2f * profile.meshSize.z;
    EXPECT_GE(behind, 3);
}

// A school over a lit floor, the sun slanting down: one that casts puts its
// fish in the shadow map (and darkens the floor under it), one whose profile
// casts none is left out of the shadow pass.
TEST(ShoalwiseDraw, OnlyACastingSchoolEntersTheShadowPass) {
    SCHOOL_REQUIRE_GL();
    struct Case {
        game::ShadowCastingMode casting;
        int shadowDraws;  // the floor's and the school's
    };
    std::map<bool, int> darkPixels;
    for (const Case& c : {Case{game::ShadowCastingMode::Off, 1}, Case{game::ShadowCastingMode::On, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.casting));
        eng::Random::InitState(5);  // the same school both times
        schooltest::DrawnWorld drawn;
        ASSERT_TRUE(drawn.Init({0, 14, -0.01f}, 100));
        testsupport::TestWorld& t = drawn.t;
        eng::Renderer& renderer = drawn.renderer;
        eng::RenderTarget& target = drawn.target;
        eng::RenderSystem& render = *drawn.render;
        render.settings.shadows = true;
        render.settings.sunDirection = eng::Vec3{1, -1, 0}.normalized();
        render.settings.shadowCenter = eng::Vec3::zero();
        render.settings.shadowExtent = 10;
        eng::GameObject* floor = t.Create("Floor");
        floor->transform().SetPosition({0, -3, 0});
        auto* plane = floor->AddComponent<eng::MeshRenderer>();
        plane->shape = eng::MeshShape::plane;
        plane->size = {30, 0, 30};
        plane->segments = 1;

        auto profile = std::make_shared<game::FlockGfxProfile>();
        profile->shadowCasting = c.casting;
        profile->material = std::make_shared<eng::Material>(renderer.GetShader("fish_instanced"));
        eng::GameObject* centre = t.Create("Centre");
        game::ShoalwiseController* s = schooltest::MakeSchool(t, [&](game::ShoalwiseController& school) {
            school.followTarget = true;
            school.target = centre;
            school.gfxProfile = profile;
            school.fishesCount = 40;
            school.spawnRadius = 2;
            school.scale = {3, 3};
        });
        ASSERT_EQ(s->instancedMaterial()->cullShadowBackFaces, true);
        t.Step(1.0f / 60.0f);
        EXPECT_EQ(renderer.stats().shadowDrawCalls, c.shadowDraws);
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(target.ReadPixels(pixels));
        // The sunlit floor is near white; count what is well below it (the
        // fish, and the shadow falling beside them).
        int dark = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) dark += pixels[i] + pixels[i + 1] + pixels[i + 2] < 3 * 110;
        darkPixels[c.casting == game::ShadowCastingMode::On] = dark;
    }
    EXPECT_GT(darkPixels[true], darkPixels[false] + 80) << "the casting school's shadow is on the floor: "
                                                         << darkPixels[true] << " against " << darkPixels[false];
}

}  // namespace
