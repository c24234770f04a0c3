#pragma once
// A rotation quaternion (x, y, z, w).
//
// Convention, used everywhere in the engine and the game: y is up, +z is
// forward, +x is right. A positive rotation about an axis follows the
// left-hand rule, so a positive yaw (about +y) turns +z toward +x and a
// positive pitch (about +x) turns +y toward +z (nose down). Euler angles are
// in degrees and apply z first, then x, then y (q = yaw * pitch * roll);
// eulerAngles() brings each angle into [0, 360). Turning a rotation into
// Euler angles and back gives the same orientation (up to float rounding).
#include "platform/math/Vec3.h"

namespace eng {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // Rotation of angleDegrees about axis (which need not be unit length).
    static Quat AngleAxis(float angleDegrees, Vec3 axis);
    // From Euler angles in degrees (z, then x, then y).
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation about the world vertical axis.
    static Quat Yaw(float degrees) { return AngleAxis(degrees, Vec3::up()); }
    // Rotation whose forward (+z) is `forward` and whose up is as close to
    // `up` as possible. A zero forward gives the identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // Shortest rotation that turns `from` into `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat normalized() const;
    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat inverse() const;

    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quat a, Quat b);
    // Normalised linear interpolation, t clamped to [0, 1], along the short way.
    static Quat Lerp(Quat a, Quat b, float t);
    // Spherical interpolation, t clamped to [0, 1], along the short way.
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    // Turns from toward to by at most maxDegrees.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const;
    constexpr bool operator==(const Quat&) const = default;
};

namespace MathUtil {
constexpr float Deg2Rad = 3.14159265358979323846f / 180.0f;
constexpr float Rad2Deg = 180.0f / 3.14159265358979323846f;
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Brings an angle in degrees into [0, 360).
float Repeat360(float degrees);
// Smallest signed difference b - a of two angles in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
float MoveTowards(float current, float target, float maxDelta);
}  // namespace MathUtil

}  // namespace eng
