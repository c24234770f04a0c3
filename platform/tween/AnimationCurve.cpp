/*
 * Builds keyed curves and samples them with cubic Hermite segments. Evaluate finds its segment by
 * binary search, so it relies on ascending key times; AddKey keeps that order, while the
 * constructor takes the keys as given.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(CurveKey key) {
    // A key with an existing time goes after it, so Evaluate at that time reads the newer one.
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (!(time > keys.front().time)) return keys.front().value;  // NaN reads the start
    if (time >= keys.back().time) return keys.back().value;
    // First key later than `time`; its predecessor starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    if (next == keys.begin() || next == keys.end()) return keys.back().value;
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    float span = b.time - a.time;
    if (!(span > 0)) return b.value;
    // An infinite slope would spoil the sum below.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float s = (time - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are per second but s runs from 0 to 1, hence the factor span. At s = 0.5 the
    // weights are 0.5, 0.125, 0.5 and -0.125.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace eng
