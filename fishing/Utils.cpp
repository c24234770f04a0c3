#include "fishing/Utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

namespace game {

using eng::Vec3;

namespace {
// A float raised to a whole power, formed in double and rounded to float
// once.
float Power(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}
}  // namespace

Vec3 Utils::GetBezierPosition(Vec3 startPos, Vec3 endPos, Vec3 direction, float t) {
    const float u = 1.0f - t;
    const float a = Power(u, 3.0f);
    const float b = 3.0f * (u * u) * t;
    const float c = 3.0f * u * (t * t);
    const float d = Power(t, 3.0f);
    const Vec3 near = startPos + direction;
    const Vec3 far = endPos - direction;
    Vec3 p;
    for (int k = 0; k < 3; ++k) p[k] = a * startPos[k] + b * near[k] + c * far[k] + d * endPos[k];
    return p;
}

std::string Utils::uniqID() {
    // From the system's entropy, not the game's seeded generator: two
    // designers (or two runs with one seed) must never get the same id.
    std::random_device device;
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        const uint32_t bits = device();
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", bits);
        id += hex;
    }
    return id;
}

}  // namespace game
