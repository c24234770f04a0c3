/*
 * Hands a component's enable changes, routines and timed calls to the World of its owner, which is
 * null until the component is attached to an object.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/World.h"

namespace eng {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the call, so the World sees the new value.
    enabled_ = enabled;
    owner_->world().OnComponentEnabledChanged(*this);
}

void Component::StartRoutine(Routine routine) { owner_->world().StartRoutine(*this, std::move(routine)); }

void Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float period) {
    owner_->world().InvokeRepeating(*this, std::move(fn), firstDelay, period);
}

}  // namespace eng
