/*
 * Checks the results of Noise::Perlin: one half at whole-number points, a range of 0 to 1, small
 * changes for small steps, a repeat every 256 in x, and bounded output for NaN, infinite and huge
 * input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/random/Noise.h"

namespace eng {
namespace {

TEST(NoiseTest, LatticePointsGiveOneHalf) {
    const float points[][2] = {{0, 0}, {1, 2}, {-3, 5}, {255, -256}, {1000, 7}, {-10000, -9999}};
    for (auto& p : points) EXPECT_EQ(Noise::Perlin(p[0], p[1]), 0.5f) << p[0] << ", " << p[1];
}

TEST(NoiseTest, StaysInZeroToOneAndUsesTheRange) {
    float lo = 1, hi = 0;
    // Neither step divides 1, so the samples fall at varied spots within the lattice cells.
    for (float x = -20; x < 20; x += 0.173f)
        for (float y = -20; y < 20; y += 0.191f) {
            float v = Noise::Perlin(x, y);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
        }
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
}

TEST(NoiseTest, IsContinuousAndVaries) {
    // Random motion samples far from the origin (noise times start down to
    // -10000), so check there as well as near it.
    for (float base : {0.0f, -9876.5f}) {
        float maxStep = 0, total = 0;
        float prev = Noise::Perlin(base, 0.3f);
        // Near -9876.5 floats lie 1/1024 apart, so a 0.001 step moves x by only one or two
        // representable values.
        for (int i = 1; i <= 4000; ++i) {
            float v = Noise::Perlin(base + i * 0.001f, 0.3f);
            maxStep = std::fmax(maxStep, std::fabs(v - prev));
            total += std::fabs(v - prev);
            prev = v;
        }
        EXPECT_LT(maxStep, 0.01f) << base;
        // A constant result would pass the step bound above but fails here.
        EXPECT_GT(total, 0.2f) << base;
    }
}

TEST(NoiseTest, RepeatsEvery256AndIgnoresNonFiniteInput) {
    // Offsets that stay exact at that magnitude.
    for (float x : {0.25f, 17.75f, -4.5f})
        EXPECT_EQ(Noise::Perlin(x, 2.7f), Noise::Perlin(x + 256 * 40, 2.7f)) << x;
    EXPECT_EQ(Noise::Perlin(std::numeric_limits<float>::quiet_NaN(), 1.5f), 0.5f);
    EXPECT_EQ(Noise::Perlin(1.5f, std::numeric_limits<float>::infinity()), 0.5f);
    // 3e9 does not fit a 32-bit int, yet the result must stay in range.
    float huge = Noise::Perlin(3e9f, -3e9f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 1.0f);
}

}  // namespace
}  // namespace eng
