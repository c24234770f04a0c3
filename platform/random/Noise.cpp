#include "platform/random/Noise.h"

#include <cmath>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace eng {

float Noise::Perlin(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    // The noise repeats every 256 units, and fmod is exact, so folding the
    // coordinates changes no value but keeps stb's float-to-int floor in
    // range for huge inputs.
    x = std::fmod(x, 256.0f);
    y = std::fmod(y, 256.0f);
    float n = stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
    float v = 0.5f + 0.5f * n;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace eng
