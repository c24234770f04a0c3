/*
 * Pins down the matrix conventions the rendering code depends on: the order in which products
 * apply, rotation agreeing with quaternions, a camera space that looks along +z, and a clip depth
 * from -1 to 1. Each test compares transformed points with values worked out by hand or through
 * Quat.
 */
#include <gtest/gtest.h>

#include "platform/math/Mat4.h"

namespace {

using namespace eng;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Mat4, RotationMatchesTheQuaternionConvention) {
    const Quat rotations[] = {Quat::Yaw(90), Quat::Euler(30, -45, 10), Quat::AngleAxis(200, {1, 2, 3}),
                              Quat::LookRotation({1, -1, 2})};
    for (Quat q : rotations)
        for (Vec3 v : {Vec3::forward(), Vec3::up(), Vec3{0.3f, -2, 5}}) ExpectNear(Mat4::Rotate(q).MultiplyVector(v), q * v);
    // Positive yaw turns +z toward +x.
    ExpectNear(Mat4::Rotate(Quat::Yaw(90)).MultiplyVector(Vec3::forward()), Vec3::right());
}

TEST(Mat4, TrsScalesThenRotatesThenMovesAndInvertsBack) {
    Quat q = Quat::Euler(10, 70, -20);
    Mat4 m = Mat4::TRS({1, 2, 3}, q, {2, 3, 4});
    Vec3 p{0.5f, -1, 2};
    // The expected value spells out the order: scale the point, rotate it, then add the
    // translation.
    ExpectNear(m.MultiplyPoint3x4(p), Vec3{1, 2, 3} + q * Vec3::Scale({2, 3, 4}, p));
    EXPECT_EQ(m * Mat4::identity(), m);
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    // The right factor applies first: (1, 1, 1) doubles to (2, 2, 2) and then moves to (3, 2, 2).
    // The other order would give (4, 2, 2).
    ExpectNear((Mat4::Translate({1, 0, 0}) * Mat4::Scale({2, 2, 2})).MultiplyPoint3x4({1, 1, 1}), {3, 2, 2});
    Mat4 singular = Mat4::Scale({1, 0, 1});
    // A matrix that flattens y has no inverse; the first element must come back as 0, not as
    // infinity or NaN.
    EXPECT_EQ(singular.inverse().m[0], 0.0f);
}

TEST(Mat4, ViewLooksAlongTheCameraForwardAxis) {
    // Camera turned to face +x: a point ahead lands on camera-space +z.
    Mat4 view = Mat4::View({0, 1, 0}, Quat::Yaw(90));
    ExpectNear(view.MultiplyPoint3x4({5, 1, 0}), {0, 0, 5});
    // Camera right is world -z.
    ExpectNear(view.MultiplyPoint3x4({0, 1, -2}), {2, 0, 0});
    Mat4 look = Mat4::LookAt({0, 10, -10}, {0, 0, 0});
    ExpectNear(look.MultiplyPoint3x4({0, 0, 0}), {0, 0, std::sqrt(200.0f)});
    // The inverse of a view matrix places the camera in the world, so its translation is the eye
    // position.
    ExpectNear(look.inverse().GetPosition(), {0, 10, -10});
}

TEST(Mat4, ProjectionsMapNearAndFarToTheClipRange) {
    Mat4 p = Mat4::Perspective(90, 2, 1, 101);
    // MultiplyPoint includes the divide by w that a perspective matrix needs; the MultiplyPoint3x4
    // used above is for affine matrices.
    ExpectNear(p.MultiplyPoint({0, 0, 1}), {0, 0, -1});
    ExpectNear(p.MultiplyPoint({0, 0, 101}), {0, 0, 1});
    // At 90 degrees the top edge at distance d is at height d; aspect 2 doubles the width.
    ExpectNear(p.MultiplyPoint({20, 10, 10}), {1, 1, p.MultiplyPoint({0, 0, 10}).z});
    EXPECT_GT((p * Vec4(0, 0, 5, 1)).w, 0) << "points in front have positive w";

    // The arguments are left, right, bottom, top, near and far.
    Mat4 o = Mat4::Orthographic(-4, 4, -2, 2, 0, 10);
    ExpectNear(o.MultiplyPoint({4, -2, 0}), {1, -1, -1});
    ExpectNear(o.MultiplyPoint({-4, 2, 10}), {-1, 1, 1});
}

}  // namespace
