#pragma once
// The game's one source of random draws. Every random choice of the game and
// the engine layer comes from here, so seeding it once (the runner's --seed)
// makes a whole run reproducible: the same seed gives the same sequence of
// draws on every machine and with every standard library, because the
// generator (xoshiro128**) and every conversion to floats are our own and
// use only exactly rounded operations (no std distributions, no sin/cos).
//
// Until InitState is called the state is seeded from the system's entropy
// source at the first draw, so unseeded runs differ.
//
// Draws that go on all game long on their own may come from a RandomStream
// seeded with StreamSeed instead, so that they do not shift every later
// shared draw (see RandomStream.h).
//
// Main thread only: the state is shared and unguarded. Background work that
// needs randomness must draw it on the main thread beforehand.
#include <cstdint>

#include "platform/math/Quat.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

namespace eng {

class Random {
public:
    Random() = delete;

    static void InitState(uint32_t seed);
    // A seed for a RandomStream, made from the shared seed and `salt`
    // without drawing: the same for the same seed and salt, different for
    // different salts.
    static uint32_t StreamSeed(uint32_t salt);

    // Uniform in [0, 1], both ends included (steps of 1 / (2^24 - 1)).
    static float value();
    // Uniform in the closed range between min and max (either order); min
    // when they are equal.
    static float Range(float min, float max);
    // Uniform whole number from min inclusive to maxExclusive exclusive, with
    // no bias; min when maxExclusive <= min.
    static int Range(int min, int maxExclusive);

    // Uniform point of the disc / ball of radius 1 (boundary included).
    static Vec2 insideUnitCircle();
    static Vec3 insideUnitSphere();
    // Uniform point of the sphere of radius 1.
    static Vec3 onUnitSphere();
    // A uniformly distributed random rotation (unit length). rotation() is
    // the same draw under its other name.
    static Quat rotationUniform();
    static Quat rotation() { return rotationUniform(); }
};

}  // namespace eng
