#pragma once
// A designer-drawn function of one variable: keys in ascending time order,
// cubic Hermite segments between neighbouring keys, and the first/last value
// held outside the keyed range. Tweens use a curve to map their normalised
// time (0..1) to their normalised progress; scene files hold curves as
// {"keys": [{"time":0,"value":0,"inTangent":0,"outTangent":1}, ...]}.
#include <vector>

#include "platform/serialize/Fields.h"
#include "platform/tween/CurveKey.h"

namespace eng {

class AnimationCurve {
public:
    std::vector<CurveKey> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> k) : keys(std::move(k)) {}

    static void DeclareFields(Fields<AnimationCurve>& f) { f.Field("keys", &AnimationCurve::keys); }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat ends (a smooth start and stop).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The value at `time`; 0 for a curve without keys. Keys out of time
    // order give a meaningless (but finite) result.
    float Evaluate(float time) const;
    // Inserts a key at its place in time order.
    void AddKey(CurveKey key);
    bool empty() const { return keys.empty(); }
};

}  // namespace eng
