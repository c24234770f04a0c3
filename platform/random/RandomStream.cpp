// Design: xoshiro128** (Blackman and Vigna), 128 bits of state seeded by
// splitmix64 from the 32-bit seed. Floats come from the top 24 bits of a draw,
// converted with one exactly rounded division. Points in discs, balls and
// spheres and random rotations are drawn by rejection on integer lattice
// coordinates: the inside test is done in 64-bit integers, so no rounding
// mode, fused multiply-add or math library can change which draws are kept.
#include "platform/random/RandomStream.h"

#include <cmath>

#ifdef __FAST_MATH__
#error "RandomStream needs exact IEEE float arithmetic for reproducible draws; build without -ffast-math"
#endif

namespace eng {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr uint32_t kUnitSteps = (1u << 24) - 1;  // value() = k / kUnitSteps
// Lattice coordinates for the rejection draws: integers in [-kR, kR], exactly
// representable as floats, so a coordinate divided by kR lies in [-1, 1].
constexpr int64_t kR = (1 << 23) - 1;

float FromLattice(int64_t c) { return static_cast<float>(c) / static_cast<float>(kR); }

}  // namespace

void RandomStream::Seed(uint32_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // The all-zero state is the generator's one fixed point.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomStream::NextBits() {
    uint32_t* s = s_;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// An integer in [-2^23, 2^23 - 1]; -2^23 falls outside every accepted region.
int64_t RandomStream::LatticeCoordinate() { return static_cast<int64_t>(NextBits() >> 8) - (int64_t{1} << 23); }

float RandomStream::value() { return static_cast<float>(NextBits() >> 8) / static_cast<float>(kUnitSteps); }

float RandomStream::Range(float min, float max) {
    double t = value();
    // In double the span of two floats cannot overflow; fma is exactly
    // rounded by definition, so the result does not depend on whether the
    // compiler would have fused a separate multiply and add.
    float r = static_cast<float>(std::fma(static_cast<double>(max) - min, t, static_cast<double>(min)));
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-and-shift with rejection of the biased low products (Lemire).
    uint64_t m = static_cast<uint64_t>(NextBits()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextBits()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

Vec2 RandomStream::insideUnitCircle() {
    for (;;) {
        int64_t x = LatticeCoordinate(), y = LatticeCoordinate();
        if (x * x + y * y <= kR * kR) return {FromLattice(x), FromLattice(y)};
    }
}

Vec3 RandomStream::insideUnitSphere() {
    for (;;) {
        int64_t x = LatticeCoordinate(), y = LatticeCoordinate(), z = LatticeCoordinate();
        if (x * x + y * y + z * z <= kR * kR) return {FromLattice(x), FromLattice(y), FromLattice(z)};
    }
}

Vec3 RandomStream::onUnitSphere() {
    for (;;) {
        int64_t x = LatticeCoordinate(), y = LatticeCoordinate(), z = LatticeCoordinate();
        int64_t n2 = x * x + y * y + z * z;
        // Directions of points near the centre are coarse on the lattice;
        // dropping an inner ball keeps the distribution uniform.
        if (n2 > kR * kR || n2 * 16 < kR * kR) continue;
        // n2 < 2^53 converts exactly; sqrt and division are exactly rounded.
        double n = std::sqrt(static_cast<double>(n2));
        return {static_cast<float>(static_cast<double>(x) / n), static_cast<float>(static_cast<double>(y) / n),
                static_cast<float>(static_cast<double>(z) / n)};
    }
}

Quat RandomStream::rotationUniform() {
    // A uniform point of the unit 3-sphere in four dimensions is a uniform
    // rotation.
    for (;;) {
        int64_t x = LatticeCoordinate(), y = LatticeCoordinate(), z = LatticeCoordinate(),
                w = LatticeCoordinate();
        int64_t n2 = x * x + y * y + z * z + w * w;
        if (n2 > kR * kR || n2 * 16 < kR * kR) continue;
        double n = std::sqrt(static_cast<double>(n2));
        return {static_cast<float>(static_cast<double>(x) / n), static_cast<float>(static_cast<double>(y) / n),
                static_cast<float>(static_cast<double>(z) / n), static_cast<float>(static_cast<double>(w) / n)};
    }
}

}  // namespace eng
