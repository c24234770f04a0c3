/*
 * Provides small two-component vectors, in float and int form, that are passed and returned by
 * value. Lengths build on sqrMagnitude, which needs no square root, so limits can be tested on
 * squared lengths as ClampMagnitude does. Equality is exact, and operator/ does not check its
 * divisor, while normalized tests the length before dividing.
 */
#pragma once
// Two 32-bit floats (screen and joystick directions, anchored positions).
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector, or zero when the length is at most 0.00001.
    Vec2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    // t is clamped first, so t = 2 gives the same point as t = 1; LerpUnclamped carries on past b
    // instead.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Compares squares, so a vector within the limit costs no square root and comes back
    // unchanged. For {3, 4} and maxLength 2, 25 > 4, so {0.6, 0.8} * 2 gives {1.2, 1.6}. maxLength
    // must not be negative, because squaring hides its sign.
    static Vec2 ClampMagnitude(Vec2 v, float maxLength) {
        float sq = v.sqrMagnitude();
        if (sq > maxLength * maxLength) return v.normalized() * maxLength;
        return v;
    }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// Two 32-bit ints.
struct Vec2i {
    int x = 0, y = 0;
    constexpr Vec2i() = default;
    constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vec2i operator+(Vec2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2i operator-(Vec2i o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vec2i&) const = default;
};

}  // namespace eng
