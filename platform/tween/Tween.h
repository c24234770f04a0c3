#pragma once
// A handle to a running tween (or sequence). Handles are small values: copy
// them freely; once the tween has finished or been killed (or its world is
// gone) every call on a handle does nothing and IsAlive() reads false.
//
// Timing, measured in game time from the frame the tween was made in:
//  - the first `delay` seconds nothing is touched;
//  - when the delay is over the tween starts moving: its start value is read
//    then (not at creation), and OnUpdate fires after every write, every
//    frame while moving, including the last;
//  - at delay + duration the end value is written exactly, then OnComplete
//    fires, once, in that same frame. A duration of 0 completes in its first
//    update after the delay.
// A tween made during a frame is first advanced in the next frame.
//
// Easing: OutQuad (a smooth ease-out) unless SetEase or SetCurve says
// otherwise; whichever of the two is set last wins. A curve maps normalised
// time 0..1 to progress, read as 0 = start value, 1 = end value. Neither has
// any effect on a sequence.
//
// Target: a tween bound to an object stops silently (no more writes, no
// callbacks) once that object is destroyed, and Tweens::Kill(object) finds
// it. The transform starters bind their object; SetTarget rebinds. The
// object must be owned by the world.
//
// Callbacks may start, configure and kill tweens, this one included.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/Ease.h"

namespace eng {

class AnimationCurve;
class Object;
class TweenSystem;

class Tween {
public:
    Tween() = default;

    // Waiting for its delay or moving.
    bool IsAlive() const;
    explicit operator bool() const { return IsAlive(); }
    // Stops it. With `complete` it first jumps to its end state (a sequence
    // runs everything it has not run yet, in order) and calls OnComplete.
    void Kill(bool complete = false);

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetCurve(const AnimationCurve& curve);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& SetTarget(Object* target);

    // For tests and tools: seconds of delay, and of motion after it (for a
    // sequence: its whole timeline). 0 for a dead handle.
    float Delay() const;
    double Length() const;

protected:
    friend class TweenSystem;
    friend class TweenSequence;
    Tween(std::weak_ptr<TweenSystem*> system, uint32_t index, uint32_t generation)
        : system_(std::move(system)), index_(index), generation_(generation) {}
    TweenSystem* System() const;

    std::weak_ptr<TweenSystem*> system_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace eng
