// The shared draws come from one RandomStream (RandomStream.cpp has the
// generator and the conversions); this file only seeds it.
#include "platform/random/Random.h"

#include <random>

#include "platform/random/RandomStream.h"

namespace eng {

namespace {

struct State {
    RandomStream stream;
    // Kept beside the stream because each draw moves the stream's state on, while StreamSeed needs
    // the seed it began from.
    uint32_t seed = 0;
    // A flag of its own, since zero is a valid seed.
    bool seeded = false;
};
State state;

void Seed(uint32_t seed) {
    state.stream.Seed(seed);
    state.seed = seed;
    state.seeded = true;
}

RandomStream& Shared() {
    if (!state.seeded) Seed(std::random_device{}());
    return state.stream;
}

uint64_t SplitMix64(uint64_t x) {
    uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::InitState(uint32_t seed) { Seed(seed); }

uint32_t Random::StreamSeed(uint32_t salt) {
    // Draws nothing; the call only makes sure a seed has been chosen.
    Shared();
    // Seed 1 and salt 2 pack to 0x100000002, so each pair enters the mix as its own 64-bit value.
    // The upper half of the result is returned.
    return static_cast<uint32_t>(SplitMix64((static_cast<uint64_t>(state.seed) << 32) | salt) >> 32);
}

float Random::value() { return Shared().value(); }
float Random::Range(float min, float max) { return Shared().Range(min, max); }
int Random::Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
Vec2 Random::insideUnitCircle() { return Shared().insideUnitCircle(); }
Vec3 Random::insideUnitSphere() { return Shared().insideUnitSphere(); }
Vec3 Random::onUnitSphere() { return Shared().onUnitSphere(); }
Quat Random::rotationUniform() { return Shared().rotationUniform(); }

}  // namespace eng
