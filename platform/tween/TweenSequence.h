#pragma once
// A handle to a sequence: a timeline of tweens, pauses and calls that plays
// as one tween. Append places an item at the end of everything so far; Join
// starts a tween together with the item added just before it. A tween's own
// delay counts as part of its length on the timeline. Tweens handed to a
// sequence belong to it: they no longer advance on their own and they die
// with it (killing the sequence kills them; completing it completes them).
//
// Items may be added until the sequence starts moving and also later (they
// go at the then end of the timeline). A tween that already belongs to a
// sequence, a dead one, or the sequence itself is not taken, and a tween
// handed to a dead sequence keeps playing on its own.
//
// A sequence made with no items completes in its first update after its
// delay, like a tween of duration 0.
#include <functional>

#include "platform/tween/Tween.h"

namespace eng {

class TweenSequence : public Tween {
public:
    TweenSequence() = default;

    TweenSequence& Append(Tween tween);
    TweenSequence& Join(Tween tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> fn);

    // The handle settings, returning the sequence for chaining.
    TweenSequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    TweenSequence& OnUpdate(std::function<void()> fn) {
        Tween::OnUpdate(std::move(fn));
        return *this;
    }
    TweenSequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    TweenSequence& SetTarget(Object* target) {
        Tween::SetTarget(target);
        return *this;
    }

private:
    friend class TweenSystem;
    TweenSequence(Tween t) : Tween(std::move(t)) {}
    TweenSequence& Add(const Tween& tween, bool join);
};

}  // namespace eng
