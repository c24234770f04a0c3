#pragma once
// A 4x4 float matrix, column-major (m[column * 4 + row]), acting on column
// vectors: p' = M * p, so A * B applies B first. The layout is the one GL
// expects, so data() can go straight to glUniformMatrix4fv.
//
// World convention (see Quat.h): y up, +z forward, +x right, left-handed.
// Cameras look along their own +z; View() and LookAt() give matrices that
// keep that axis, and Perspective()/Orthographic() map camera-space z in
// [near, far] to clip depth [-1, 1] with +x right and +y up on screen.
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/math/Vec4.h"

namespace eng {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Mat4() = default;

    static constexpr Mat4 identity() { return Mat4{}; }
    static Mat4 Translate(Vec3 t);
    static Mat4 Rotate(Quat q);
    static Mat4 Scale(Vec3 s);
    // Scale first, then rotation, then translation (an object's local-to-world).
    static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

    // Vertical field of view in degrees; aspect is width / height.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Camera-space box [left, right] x [bottom, top] x [near, far].
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // World-to-camera for a camera at `position` with rotation `rotation`
    // (it looks along rotation * +z).
    static Mat4 View(Vec3 position, Quat rotation);
    // World-to-camera for a camera at eye looking at target.
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::up());

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    const float* data() const { return m; }

    Vec4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vec4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    bool operator==(const Mat4&) const = default;

    // Full transform with the perspective divide (a projection's clip to NDC).
    Vec3 MultiplyPoint(Vec3 p) const;
    // Affine transform of a point (ignores the bottom row).
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    // Direction: rotation and scale only, no translation.
    Vec3 MultiplyVector(Vec3 v) const;

    Mat4 transpose() const;
    // General inverse; a singular matrix gives the zero matrix.
    Mat4 inverse() const;
};

}  // namespace eng
