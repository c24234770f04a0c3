// The rotation conventions everything else relies on: which way positive
// angles turn, the Euler order and range, and that saved Euler angles read
// back as the same orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Quat.h"

namespace eng {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_LE((actual - expected).magnitude(), tolerance)
        << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// Two rotations are the same orientation when they turn the basis alike
// (q and -q are the same rotation, so components are not compared).
float OrientationError(Quat a, Quat b) {
    float worst = 0;
    for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward()})
        worst = std::fmax(worst, ((a * axis) - (b * axis)).magnitude());
    return worst;
}

TEST(QuatTest, PositiveAnglesTurnTheDocumentedWay) {
    struct Case {
        const char* name;
        Quat rotation;
        Vec3 input, expected;
    };
    const std::vector<Case> cases = {
        {"yaw turns +z toward +x", Quat::Yaw(90), Vec3::forward(), Vec3::right()},
        {"yaw turns +x toward -z", Quat::Yaw(90), Vec3::right(), Vec3::back()},
        {"pitch turns +y toward +z", Quat::AngleAxis(90, Vec3::right()), Vec3::up(), Vec3::forward()},
        {"pitch puts the nose down", Quat::Euler(90, 0, 0), Vec3::forward(), Vec3::down()},
        {"roll turns +x toward +y", Quat::Euler(0, 0, 90), Vec3::right(), Vec3::up()},
        {"euler yaw alone", Quat::Euler(0, 90, 0), Vec3::forward(), Vec3::right()},
        // Roll first, then pitch, then yaw: the pitch leaves +x alone and
        // the yaw then turns it to -z. Pitch after yaw would give +y.
        {"pitch applies before yaw", Quat::Euler(90, 90, 0), Vec3::right(), Vec3::back()},
        // +x: the roll turns it to +y, the pitch to +z, the yaw to +x.
        {"roll, pitch, yaw order", Quat::Euler(90, 90, 90), Vec3::right(), Vec3::right()},
        // +y: the roll turns it to -x, the pitch leaves it, the yaw turns
        // it to +z.
        {"roll, pitch, yaw order (up)", Quat::Euler(90, 90, 90), Vec3::up(), Vec3::forward()},
        {"axis need not be unit", Quat::AngleAxis(90, {0, 5, 0}), Vec3::forward(), Vec3::right()},
        {"zero axis is no rotation", Quat::AngleAxis(90, Vec3::zero()), Vec3::forward(), Vec3::forward()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.rotation * c.input, c.expected);
    }
}

TEST(QuatTest, EulerAnglesAreEachBroughtIntoZeroTo360) {
    struct Case {
        Vec3 in, expected;
    };
    const std::vector<Case> cases = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, -720, 0}, {0, 0, 0}},
        {{-45, 0, 0}, {315, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 e = Quat::Euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compare as angles: 359.9999 and 0 are neighbours.
            EXPECT_NEAR(MathUtil::DeltaAngle(e[i], c.expected[i]), 0.0f, 1e-3f);
        }
    }
}

TEST(QuatTest, SavedEulerAnglesReadBackAsTheSameOrientation) {
    // Pitches right next to ±90° are where yaw and roll run together; the
    // saved angles may split them differently but must turn the basis alike.
    const float pitches[] = {0, 30, -60, 89, 89.9f, 89.99f, 89.999f, 90, 90.001f, 90.1f, 91,
                             -89.9f, -89.99f, -90, 135, 180, 269.9f, 270};
    const float yaws[] = {0, 30, -120, 200};
    const float rolls[] = {0, 40, -75};
    for (float pitch : pitches)
        for (float yaw : yaws)
            for (float roll : rolls) {
                Quat q = Quat::Euler(pitch, yaw, roll);
                Vec3 saved = q.eulerAngles();
                EXPECT_LT(OrientationError(q, Quat::Euler(saved)), 1e-5f)
                    << "pitch " << pitch << " yaw " << yaw << " roll " << roll << " saved as (" << saved.x << ", "
                    << saved.y << ", " << saved.z << ")";
            }
}

TEST(QuatTest, StraightUpOrDownPutsTheTurnIntoYaw) {
    Vec3 e = Quat::Euler(90, 30, 40).eulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-3f);
    EXPECT_NEAR(MathUtil::DeltaAngle(e.z, 0), 0, 1e-3f);
}

TEST(QuatTest, LookRotation) {
    EXPECT_EQ(Quat::LookRotation(Vec3::zero()), Quat::identity());
    const Vec3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {3, 0, -4}, {1, 2, 3}, {0, 1, 0}, {0, -1, 0},
                               {0.001f, 1, 0}};
    for (Vec3 d : directions) {
        SCOPED_TRACE(testing::Message() << "(" << d.x << ", " << d.y << ", " << d.z << ")");
        Quat q = Quat::LookRotation(d);
        EXPECT_NEAR(std::sqrt(Quat::Dot(q, q)), 1.0f, 1e-5f);
        ExpectNear(q * Vec3::forward(), d.normalized());
        // Right stays level and up stays upward whenever the view is not
        // vertical.
        if (std::fabs(d.normalized().y) < 0.99f) {
            EXPECT_NEAR((q * Vec3::right()).y, 0.0f, 1e-5f);
            EXPECT_GT((q * Vec3::up()).y, 0.0f);
        }
    }
}

TEST(QuatTest, SlerpAndLerpHalfway) {
    const Quat a = Quat::identity(), b = Quat::Yaw(90);
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, 0.5f), Quat::Yaw(45)), 1e-2f);
    EXPECT_LT(Quat::Angle(Quat::Lerp(a, b, 0.5f), Quat::Yaw(45)), 1e-2f);
    // Clamped t.
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, 2.0f), b), 1e-2f);
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, -1.0f), a), 1e-2f);
    // The short way: 270° one way is 90° the other.
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, Quat::Yaw(270), 0.5f), Quat::Yaw(-45)), 1e-2f);
    const Quat negated{-b.x, -b.y, -b.z, -b.w};
    EXPECT_LT(Quat::Angle(Quat::Slerp(a, negated, 0.5f), Quat::Yaw(45)), 1e-2f);
    EXPECT_LT(Quat::Angle(Quat::Lerp(a, negated, 0.5f), Quat::Yaw(45)), 1e-2f);
    // Nearly equal rotations take the linear path without dividing by ~0.
    Quat nearly = Quat::Slerp(a, Quat::Yaw(0.01f), 0.5f);
    EXPECT_LT(Quat::Angle(nearly, Quat::Yaw(0.005f)), 1e-2f);
}

TEST(QuatTest, AngleHelpers) {
    struct Case {
        float in, expected;
    };
    for (Case c : std::vector<Case>{{-90, 270}, {360, 0}, {720.5f, 0.5f}, {-1e-6f, 0}, {-0.0f, 0}, {359.5f, 359.5f}}) {
        float r = MathUtil::Repeat360(c.in);
        EXPECT_GE(r, 0.0f) << c.in;
        EXPECT_LT(r, 360.0f) << c.in;
        EXPECT_NEAR(r, c.expected, 1e-4f) << c.in;
        EXPECT_FALSE(std::signbit(r)) << c.in;
    }
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(0, -180), 180);
}

}  // namespace
}  // namespace eng
