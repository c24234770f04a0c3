#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "platform/random/Random.h"
#include "presentation/RandomMotion.h"

using eng::Vec3;
using game::RandomMotion;
using testsupport::TestWorld;

namespace {

// A wobbling object resting at local (1, 2, 3) under a parent, its settings
// filled in before it is first enabled.
template <class Setup>
RandomMotion* MakeMotion(TestWorld& t, Setup setup) {
    auto* parent = t.Create("parent");
    auto* o = t.Create("wobbler", parent);
    o->SetActive(false);
    o->transform().SetLocalPosition({1, 2, 3});
    auto* motion = t.Add<RandomMotion>(o);
    setup(*motion);
    o->SetActive(true);
    return motion;
}

Vec3 Local(const RandomMotion* m) { return m->transform().localPosition(); }

class RandomMotionTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Random::InitState(11); }
};

}  // namespace

// Each axis moves by its own scale, on the positive side of the resting
// place, within scale x amplitude x 4/3 of it.
TEST_F(RandomMotionTest, EachAxisWobblesWithinItsScaleOnThePositiveSide) {
    struct Case {
        Vec3 scale;
    };
    for (const Case c : {Case{{0, 1, 0}}, Case{{1, 1, 1}}, Case{{2, 0, 0.5f}}}) {
        TestWorld t;
        auto* m = MakeMotion(t, [&](RandomMotion& r) {
            r.positionScale = c.scale;
            r.positionFrequency = 1;
        });
        const Vec3 rest{1, 2, 3};
        Vec3 low = rest + Vec3{10, 10, 10}, high = rest - Vec3{10, 10, 10};
        for (int i = 0; i < 500; ++i) {
            t.Step(0.02f);
            const Vec3 p = Local(m);
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(::testing::Message() << "axis " << k << " scale " << c.scale[k]);
            const float reach = c.scale[k] * 0.5f * RandomMotion::fbmNorm;
            EXPECT_GE(low[k], rest[k]);
            EXPECT_LE(high[k], rest[k] + reach + 1e-5f);
            if (c.scale[k] == 0)
                EXPECT_EQ(high[k], low[k]) << "an axis of scale 0 stays put";
            else
                EXPECT_GT(high[k] - low[k], 0.05f * reach) << "it moves";
        }
    }
}

TEST_F(RandomMotionTest, FrequencyZeroJumpsOnceToAFixedOffset) {
    TestWorld t;
    auto* m = MakeMotion(t, [](RandomMotion& r) { r.positionFrequency = 0; });
    t.Step();
    const Vec3 first = Local(m);
    EXPECT_NE(first, Vec3(1, 2, 3));
    t.Step(0.02f, 100);
    EXPECT_EQ(Local(m), first);
}

TEST_F(RandomMotionTest, EqualSettingsStillMoveDifferently) {
    TestWorld t;
    auto* a = MakeMotion(t, [](RandomMotion&) {});
    auto* b = MakeMotion(t, [](RandomMotion&) {});
    t.Step(0.02f, 50);
    EXPECT_NE(Local(a), Local(b));
}

// A slow wobble (0.01 noise units a second, a sixth of a thousandth per
// frame) after six hours of play: every frame its noise times advance by
// just that, and the object moves. Near -10000, where the noise times are
// drawn, a float steps by about 0.001: they would stand still or jump.
TEST_F(RandomMotionTest, AfterHoursOfPlaySlowMotionStillAdvancesSmoothly) {
    TestWorld t;
    auto* m = MakeMotion(t, [](RandomMotion& r) { r.positionFrequency = 0.01f; });
    t.StepSeconds(6 * 3600.0f, 30.0f);
    const float dt = 1.0f / 60.0f, step = dt * 0.01f;
    Vec3 last = Local(m);
    int still = 0, uneven = 0;
    for (int i = 0; i < 600; ++i) {
        float before[3];
        for (int k = 0; k < 3; ++k) before[k] = m->NoiseTime(k);
        t.Step(dt);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(m->NoiseTime(k), 0);
            ASSERT_LT(m->NoiseTime(k), RandomMotion::kNoisePeriod);
            float advanced = m->NoiseTime(k) - before[k];
            if (advanced < 0) advanced += RandomMotion::kNoisePeriod;  // came round the period
            uneven += std::fabs(advanced - step) > 0.1f * step ? 1 : 0;  // half a float step near 256 is 5 %
        }
        still += Local(m) == last ? 1 : 0;
        last = Local(m);
    }
    EXPECT_EQ(uneven, 0);
    EXPECT_EQ(still, 0);
}
