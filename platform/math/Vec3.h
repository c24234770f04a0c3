/*
 * Provides the three-component vector used for positions, directions and extents, passed and
 * returned by value. Lengths build on sqrMagnitude, and normalized is the one place that guards
 * against dividing by a tiny length; the plain division operators do not. x, y and z must stay
 * consecutive floats in this order, because the navigation code hands &v.x to Detour as a
 * three-float array.
 */
#pragma once
// Three 32-bit floats. World convention: y up, +z forward, +x right.
#include <cmath>

namespace eng {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    // An index other than 0 or 1 selects z; there is no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector, or zero when the length is at most 0.00001.
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands matters, as swapping them flips the sign: right() crossed with
    // up() gives forward(), {0, 0, 1}.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t clamped to [0, 1].
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Moves a toward b by at most maxDelta.
    static Vec3 MoveTowards(Vec3 a, Vec3 b, float maxDelta) {
        Vec3 d = b - a;
        float m = d.magnitude();
        // Returning b itself makes arrival exact, with no rounding left over. The zero test
        // matters when maxDelta is negative and a equals b, where the division below would be 0 /
        // 0.
        if (m <= maxDelta || m == 0.0f) return b;
        // From {0, 0, 0} to {0, 0, 10} with maxDelta 3, m is 10 and the result is {0, 0, 3}.
        return a + d / m * maxDelta;
    }
    // A vector within the limit is returned untouched; a longer one keeps its direction. maxLength
    // must not be negative.
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        float sq = v.sqrMagnitude();
        if (sq > maxLength * maxLength) return v.normalized() * maxLength;
        return v;
    }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

}  // namespace eng
