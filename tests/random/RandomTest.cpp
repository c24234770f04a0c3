#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/random/Random.h"
#include "platform/random/RandomStream.h"

namespace eng {
namespace {

// A mixed run of every kind of draw, as raw float bits, so that "the same"
// means bit for bit.
std::vector<uint32_t> Sequence(uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back(Random::value());
        out.push_back(Random::Range(-3.0f, 8.0f));
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        Vec2 c = Random::insideUnitCircle();
        Vec3 b = Random::insideUnitSphere(), s = Random::onUnitSphere();
        Quat q = Random::rotation();
        out.insert(out.end(), {c.x, c.y, b.x, b.y, b.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w});
    }
    std::vector<uint32_t> bits(out.size());
    std::memcpy(bits.data(), out.data(), out.size() * sizeof(float));
    return bits;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    EXPECT_EQ(Sequence(42), Sequence(42));
    EXPECT_NE(Sequence(42), Sequence(43));
}

TEST(RandomTest, SequenceIsPinnedAcrossMachinesAndBuilds) {
    // Golden draws: a change here breaks every recorded seeded run.
    Random::InitState(1);
    const float values[] = {Random::value(), Random::value(), Random::value()};
    const int ints[] = {Random::Range(0, 100), Random::Range(-50, 50), Random::Range(0, 7)};
    const Vec3 ball = Random::insideUnitSphere();
    const uint32_t expectedValueBits[] = {0x3ECA1283u, 0x3EA9A607u, 0x3E174BCDu};
    for (int i = 0; i < 3; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        EXPECT_EQ(bits, expectedValueBits[i]) << i << ": " << values[i];
    }
    EXPECT_EQ(ints[0], 24);
    EXPECT_EQ(ints[1], -34);
    EXPECT_EQ(ints[2], 6);
    EXPECT_EQ(ball, Vec3(0.759126067f, 0.262324363f, 0.331074148f));
}

// A stream draws what the shared generator draws from the same seed; a
// stream seed depends on the shared seed and the salt only, and taking one
// leaves the shared draws where they were.
TEST(RandomTest, StreamsDrawApartFromTheSharedSequence) {
    const std::vector<uint32_t> shared = Sequence(5);
    RandomStream stream(5);
    std::vector<float> out;
    for (int i = 0; i < 200; ++i) {
        out.push_back(stream.value());
        out.push_back(stream.Range(-3.0f, 8.0f));
        out.push_back(static_cast<float>(stream.Range(0, 1000)));
        Vec2 c = stream.insideUnitCircle();
        Vec3 b = stream.insideUnitSphere(), s = stream.onUnitSphere();
        Quat q = stream.rotationUniform();
        out.insert(out.end(), {c.x, c.y, b.x, b.y, b.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w});
    }
    std::vector<uint32_t> bits(out.size());
    std::memcpy(bits.data(), out.data(), out.size() * sizeof(float));
    EXPECT_EQ(bits, shared);

    Random::InitState(9);
    const uint32_t a = Random::StreamSeed(1), b = Random::StreamSeed(2);
    const float first = Random::value();
    Random::InitState(9);
    EXPECT_EQ(Random::StreamSeed(1), a);
    EXPECT_NE(a, b);
    EXPECT_EQ(Random::value(), first) << "taking a stream seed drew nothing";
    Random::InitState(10);
    EXPECT_NE(Random::StreamSeed(1), a);
}

TEST(RandomTest, FloatRangesAreClosed) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0, 1}, {-10000, 0}, {-1, 1}, {2.5f, 2.5f}, {5, 1}, {-3e38f, 3e38f}, {0.1f, 0.1000001f}};
    Random::InitState(7);
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 20000; ++i) {
            float r = Random::Range(c.min, c.max);
            ASSERT_GE(r, lo);
            ASSERT_LE(r, hi);
            seenLo = std::fmin(seenLo, r);
            seenHi = std::fmax(seenHi, r);
        }
        // Spread over the whole range, not bunched at one end.
        EXPECT_LE(seenLo - lo, (hi - lo) * 0.01f);
        EXPECT_LE(hi - seenHi, (hi - lo) * 0.01f);
    }
    for (int i = 0; i < 100000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(RandomTest, IntRangesExcludeTheMaximum) {
    struct Case {
        int min, max;
        int expectedLo, expectedHi;  // inclusive bounds of what may come out
    };
    const Case cases[] = {
        {0, 3, 0, 2},       {2, 5, 2, 4},        {-5, -2, -5, -3},      {0, 1, 0, 0},
        {5, 5, 5, 5},       {7, 3, 7, 7},        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {0, 999999, 0, 999998},
    };
    Random::InitState(11);
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        int seenLo = INT_MAX, seenHi = INT_MIN;
        for (int i = 0; i < 5000; ++i) {
            int r = Random::Range(c.min, c.max);
            ASSERT_GE(r, c.expectedLo);
            ASSERT_LE(r, c.expectedHi);
            seenLo = std::min(seenLo, r);
            seenHi = std::max(seenHi, r);
        }
        if (int64_t{c.expectedHi} - c.expectedLo < 10) {
            EXPECT_EQ(seenLo, c.expectedLo);
            EXPECT_EQ(seenHi, c.expectedHi);
        }
    }
}

TEST(RandomTest, IntRangeHasNoVisibleBias) {
    // A span that does not divide 2^32 evenly: a plain modulo would make the
    // lowest seventh of it twice as likely; ten buckets must come out even.
    Random::InitState(3);
    const int span = 2000000000;
    int buckets[10] = {};
    const int n = 200000;
    for (int i = 0; i < n; ++i) ++buckets[static_cast<int64_t>(Random::Range(0, span)) * 10 / span];
    for (int b : buckets) EXPECT_NEAR(b, n / 10, n / 10 * 0.05) << "bucket count";
}

TEST(RandomTest, PointsLieInsideAndFillTheDiscAndBall) {
    Random::InitState(5);
    const int n = 50000;
    int innerDisc = 0, innerBall = 0;
    Vec3 sumBall, sumSphere;
    double sumDiscX = 0, sumDiscY = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 c = Random::insideUnitCircle();
        Vec3 b = Random::insideUnitSphere();
        Vec3 s = Random::onUnitSphere();
        ASSERT_LE(c.magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(b.magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(s.magnitude(), 1.0f, 1e-6f);
        innerDisc += c.magnitude() < 0.5f;
        innerBall += b.magnitude() < 0.5f;
        sumDiscX += c.x;
        sumDiscY += c.y;
        sumBall += b;
        sumSphere += s;
    }
    // Uniform by area and volume: a quarter of the disc and an eighth of the
    // ball lie within radius 0.5.
    EXPECT_NEAR(innerDisc / double(n), 0.25, 0.01);
    EXPECT_NEAR(innerBall / double(n), 0.125, 0.01);
    EXPECT_NEAR(sumDiscX / n, 0, 0.01);
    EXPECT_NEAR(sumDiscY / n, 0, 0.01);
    EXPECT_LT((sumBall / n).magnitude(), 0.02f);
    EXPECT_LT((sumSphere / n).magnitude(), 0.02f);
}

TEST(RandomTest, RotationsAreUnitAndUniform) {
    Random::InitState(9);
    const int n = 40000;
    Vec3 sumForward, sumRight;
    int smallTurns = 0;
    for (int i = 0; i < n; ++i) {
        Quat q = i % 2 ? Random::rotation() : Random::rotationUniform();
        ASSERT_NEAR(std::sqrt(Quat::Dot(q, q)), 1.0f, 1e-6f);
        sumForward += q * Vec3::forward();
        sumRight += q * Vec3::right();
        smallTurns += Quat::Angle(Quat::identity(), q) < 90.0f;
    }
    EXPECT_LT((sumForward / n).magnitude(), 0.02f);
    EXPECT_LT((sumRight / n).magnitude(), 0.02f);
    // For uniform rotations the turn angle θ has density (1 - cos θ) / π, so
    // (π/2 - 1) / π ≈ 0.18 of them turn by less than 90°. Uniform Euler
    // angles or uniform axis-and-angle would not give this.
    EXPECT_NEAR(smallTurns / double(n), (1.5707963 - 1) / 3.1415927, 0.01);
}

}  // namespace
}  // namespace eng
