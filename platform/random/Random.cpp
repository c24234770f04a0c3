// Design: xoshiro128** (Blackman and Vigna), 128 bits of state seeded by
// splitmix64 from the 32-bit seed. Floats come from the top 24 bits of a draw,
// converted with one exactly rounded division. Points in discs, balls and
// spheres and random rotations are drawn by rejection on integer lattice
// coordinates: the inside test is done in 64-bit integers, so no rounding
// mode, fused multiply-add or math library can change which draws are kept.
#include "platform/random/Random.h"

#include <cmath>
#include <random>

#ifdef __FAST_MATH__
#error "Random needs exact IEEE float arithmetic for reproducible draws; build without -ffast-math"
#endif

namespace eng {

namespace {

struct State {
    uint32_t s[4] = {0, 0, 0, 0};
    bool seeded = false;
};
State state;

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Seed(uint32_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    state.s[0] = static_cast<uint32_t>(a);
    state.s[1] = static_cast<uint32_t>(a >> 32);
    state.s[2] = static_cast<uint32_t>(b);
    state.s[3] = static_cast<uint32_t>(b >> 32);
    // The all-zero state is the generator's one fixed point.
    if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0) state.s[0] = 1;
    state.seeded = true;
}

constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t Next() {
    if (!state.seeded) Seed(std::random_device{}());
    uint32_t* s = state.s;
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

constexpr uint32_t kUnitSteps = (1u << 24) - 1;  // value() = k / kUnitSteps
// Lattice coordinates for the rejection draws: integers in [-kR, kR], exactly
// representable as floats, so a coordinate divided by kR lies in [-1, 1].
constexpr int64_t kR = (1 << 23) - 1;

// An integer in [-2^23, 2^23 - 1]; -2^23 falls outside every accepted region.
int64_t LatticeCoordinate() { return static_cast<int64_t>(Next() >> 8) - (int64_t{1} << 23); }

float FromLattice(int64_t c) { return static_cast<float>(c) / static_cast<float>(kR); }

}  // namespace

void Random::InitState(uint32_t seed) { Seed(seed); }

float Random::value() { return static_cast<float>(Next() >> 8) / static_cast<float>(kUnitSteps); }

float Random::Range(float min, float max) {
    double t = value();
    // In double the span of two floats cannot overflow; fma is exactly
    // rounded by definition, so the result does not depend on whether the
    // compiler would have fused a separate multiply and add.
    float r = static_cast<float>(std::fma(static_cast<double>(max) - min, t, static_cast<double>(min)));
    float lo = min < max ? min : max, hi = min < max ? max : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-and-shift with rejection of the biased low products (Lemire).
    uint64_t m = static_cast<uint64_t>(Next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(Next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        int64_t x = LatticeCoordinate(), y = LatticeCoordinate();
        if (x * x + y * y <= kR * kR) return {FromLattice(x), FromLattice(y)};
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        int64_t x = LatticeCoordinate(), y = LatticeCoordinate(), z = LatticeCoordinate();
        if (x * x + y * y + z * z <= kR * kR) return {FromLattice(x), FromLattice(y), FromLattice(z)};
    }
}

Vec3 Random::onUnitSphere() {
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

Quat Random::rotationUniform() {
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
