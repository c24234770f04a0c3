#pragma once
// Smooth gradient noise for decoration (objects that wobble).
//
// Perlin(x, y) is classic 2D Perlin noise (the improved gradient noise,
// sampled on the z = 0 plane), mapped from its natural range of about
// [-1, 1] to [0, 1] as 0.5 + 0.5·n and clamped there. It is continuous,
// repeats every 256 units along each axis, and is exactly 0.5 at every
// integer lattice point. It is a pure function: safe from any thread, and the
// same everywhere, independent of the random seed. A NaN or infinite
// coordinate gives 0.5.
namespace eng {

class Noise {
public:
    Noise() = delete;
    static float Perlin(float x, float y);
};

}  // namespace eng
