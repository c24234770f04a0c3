/*
 * Turns normalised time into eased progress with one closed formula per ease. EaseValue settles
 * both ends before its switch, so the formulas only see times strictly between 0 and 1 and need
 * not hit the ends exactly.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Overshoot of the Back eases (about 10 % past the end).
constexpr float kBack = 1.70158f;

// Four parabolas with the same steepness, the last three shifted to their own low points.
// Neighbours meet at 1: at t = 1 / 2.75 the first gives 7.5625 / 7.5625 and the second 0.25 +
// 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::InOutBack: {
            // Both halves meet at 0.5, since u = 1 leaves 0.5 * (c + 1 - c).
            constexpr float c = kBack * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * u * u * ((c + 1) * u - c);
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((c + 1) * u + c) + 2);
        }
        case Ease::OutElastic: {
            constexpr float period = 0.3f;
            // At t = 1 this would give about 1.0005, so the early return is what makes the end
            // exact.
            return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * (2 * kPi) / period) + 1;
        }
        case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

}  // namespace eng
