#pragma once
// A random generator of its own: the same generator (xoshiro128**) and the
// same conversions as Random, drawing from its own state. Random itself
// draws from one of these.
//
// For draws that go on all game long: every draw from the shared Random
// changes what every later draw of the game returns, so a component drawing
// there at every step of its own makes two runs with the same seed agree
// only as long as its draws stay the same. Seeded with
// Random::StreamSeed(salt), a stream keeps the run reproducible from the
// one seed and leaves the shared draws alone.
//
// Not guarded: use each stream from one thread.
#include <cstdint>

#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace eng {

class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 0) { Seed(seed); }

    // Starts the sequence of this seed afresh.
    void Seed(uint32_t seed);

    // The draws, as Random describes them.
    float value();
    float Range(float min, float max);
    int Range(int min, int maxExclusive);
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();
    Quat rotationUniform();

    // 32 random bits.
    uint32_t NextBits();

private:
    int64_t LatticeCoordinate();

    uint32_t s_[4] = {1, 0, 0, 0};
};

}  // namespace eng
