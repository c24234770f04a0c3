/*
 * Pins the edge cases of the vector and scalar helpers: very short lengths, interpolation outside
 * 0 to 1, and moves that reach or start at their target. Tables run the same rows through related
 * functions, which holds the variants to the same answers.
 */
#include <gtest/gtest.h>

#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace eng {
namespace {

TEST(VectorTest, NormaliseGivesZeroAtOrBelowTheThreshold) {
    struct Case {
        float length;
        bool unit;
    };
    // The limit itself still counts as zero: 1e-5 gives the zero vector, 1.01e-5 a unit one.
    const Case cases[] = {{0, false}, {1e-6f, false}, {0.99e-5f, false}, {1e-5f, false}, {1.01e-5f, true}, {3, true}};
    for (Case c : cases) {
        SCOPED_TRACE(c.length);
        Vec3 v3 = Vec3(0, c.length, 0).normalized();
        Vec2 v2 = Vec2(c.length, 0).normalized();
        EXPECT_EQ(v3, c.unit ? Vec3::up() : Vec3::zero());
        EXPECT_EQ(v2, c.unit ? Vec2(1, 0) : Vec2::zero());
    }
    Vec3 v(3, 0, 4);
    v.Normalize();
    EXPECT_NEAR(v.magnitude(), 1.0f, 1e-6f);
}

TEST(VectorTest, LerpClampsAndLerpUnclampedDoesNot) {
    const Vec3 a(1, 2, 3), b(3, -2, 7);
    struct Case {
        float t;
        Vec3 clamped, unclamped;
    };
    // At t = 2 the unclamped form runs on past b: 1 + 2 x 2 = 5, 2 - 2 x 4 = -6, 3 + 2 x 4 = 11.
    const Case cases[] = {
        {-1, a, {-1, 6, -1}},
        {0, a, a},
        {0.25f, {1.5f, 1, 4}, {1.5f, 1, 4}},
        {1, b, b},
        {2, b, {5, -6, 11}},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(Vec3::Lerp(a, b, c.t), c.clamped);
        EXPECT_EQ(Vec3::LerpUnclamped(a, b, c.t), c.unclamped);
        EXPECT_EQ(Vec2::Lerp({a.x, a.y}, {b.x, b.y}, c.t), Vec2(c.clamped.x, c.clamped.y));
        EXPECT_FLOAT_EQ(MathUtil::Lerp(a.z, b.z, c.t), c.clamped.z);
    }
}

TEST(VectorTest, MoveTowardsStopsAtTheTarget) {
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vec3(3, 0, 0));
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 30), Vec3(10, 0, 0));
    EXPECT_EQ(Vec3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0), Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(MathUtil::MoveTowards(5, -5, 2), 3);
    // Equal ends leave a range of zero to divide by; the answer must be 0, not infinity.
    EXPECT_FLOAT_EQ(MathUtil::InverseLerp(2, 2, 7), 0);
}

}  // namespace
}  // namespace eng
