/*
 * Holds a colour and blends it channel by channel, with alpha treated exactly like red, green and
 * blue. The operators do not clamp, so sums and scaled colours can leave the nominal range, and
 * equality compares the floats exactly.
 */
#pragma once
// A colour of four 32-bit floats, each nominally in [0, 1].

namespace eng {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Rgba white() { return {1, 1, 1, 1}; }
    static constexpr Rgba black() { return {0, 0, 0, 1}; }
    static constexpr Rgba clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Rgba&) const = default;
    constexpr Rgba operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Rgba operator+(Rgba o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }

    // t clamped to [0, 1].
    static constexpr Rgba Lerp(Rgba x, Rgba y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Extrapolates when t is outside [0, 1]: from black to white, t = 1.5 gives 1.5 in r, g and b.
    static constexpr Rgba LerpUnclamped(Rgba x, Rgba y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace eng
