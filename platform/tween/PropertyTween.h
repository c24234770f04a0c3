#pragma once
// A tween of one value between a start and an end. The start is read through
// the getter when the tween starts moving (after its delay), so chained
// tweens of the same property continue from wherever the property is by
// then; without a getter the start given at creation is used (value tweens).
// The end value is written exactly at the end, whatever rounding the
// interpolation would give.
#include <cmath>
#include <functional>
#include <utility>

#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/tween/TweenBody.h"

namespace eng {

namespace tweenlerp {
// Unclamped, so that overshooting eases and curves move past the end.
inline float Interpolate(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Interpolate(Vec2 a, Vec2 b, float t) { return Vec2::LerpUnclamped(a, b, t); }
inline Vec3 Interpolate(Vec3 a, Vec3 b, float t) { return Vec3::LerpUnclamped(a, b, t); }
inline Rgba Interpolate(Rgba a, Rgba b, float t) { return Rgba::LerpUnclamped(a, b, t); }
inline Quat Interpolate(Quat a, Quat b, float t) { return Quat::SlerpUnclamped(a, b, t); }
}  // namespace tweenlerp

template <class T>
class PropertyTween final : public TweenBody {
public:
    PropertyTween(std::function<T()> getter, std::function<void(T)> setter, T start, T end, float duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), start_(start), end_(end), duration_(std::isfinite(duration) && duration > 0 ? duration : 0.0f) {}

    double Length(TweenSystem&) const override { return duration_; }
    void Begin(TweenSystem&) override {
        if (getter_) start_ = getter_();
    }
    void Apply(TweenSystem&, float progress, double, bool) override {
        if (!setter_) return;
        setter_(progress == 1.0f ? end_ : tweenlerp::Interpolate(start_, end_, progress));
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_;
    T end_;
    float duration_;
};

}  // namespace eng
