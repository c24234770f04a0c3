#pragma once
// What a tween does with its time, behind the handle and the scheduling that
// every tween shares (delay, easing, callbacks, target). A property tween
// writes one interpolated value; a sequence drives other tweens on its own
// timeline. New kinds of tween derive from this and start through
// TweenSystem::Start.
#include <cstdint>
#include <span>

namespace eng {

class TweenSystem;

class TweenBody {
public:
    virtual ~TweenBody() = default;

    // Seconds of motion after the delay.
    virtual double Length(TweenSystem& system) const = 0;
    // The delay is over and the tween starts moving: read start values here.
    virtual void Begin(TweenSystem& /*system*/) {}
    // One update while moving. `progress` is the eased progress (exactly 1 at
    // the end, or the curve's end value); `localTime` is the time since the
    // delay ended (exactly Length() at the end); `atEnd` says this is the
    // last update.
    virtual void Apply(TweenSystem& system, float progress, double localTime, bool atEnd) = 0;
    // Killed with completion: jump to the end state. `progress` is the end
    // progress (1, or the curve's end value).
    virtual void Finish(TweenSystem& system, float progress) { Apply(system, progress, Length(system), true); }
    // Killed without completion.
    virtual void Abort(TweenSystem& /*system*/) {}
    // Tweens owned by this one (freed with it).
    virtual std::span<const uint32_t> Children() const { return {}; }
};

}  // namespace eng
