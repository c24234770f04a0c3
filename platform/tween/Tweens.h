#pragma once
// Starting tweens in the current world (see Tween.h for the timing rules).
// Without a current world every starter returns a dead handle.
//
//     Tweens::Move(coin->transform(), target, 1.0f).SetDelay(0.5f).OnComplete([=] { ... });
//     Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, 0.3f).SetTarget(g);
//
// The transform starters bind the tween to the transform's object: it stops
// silently once that object is destroyed and Tweens::Kill(object) finds it.
// Position and rotation starters without "Local" work in world space.
// Rotations take the short way between the two orientations (Euler targets
// are turned into a rotation first).
#include <functional>
#include <utility>

#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSequence.h"

namespace eng {

class Object;
class Transform;

namespace Tweens {

// The generic core: getter read when the tween starts moving, setter written
// every update. Bind a target (SetTarget, or the overload below) when the
// getter or setter reach into an object that can be destroyed.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration);
Tween To(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat end, float duration);
Tween To(std::function<Rgba()> getter, std::function<void(Rgba)> setter, Rgba end, float duration);
// The same, bound to `target` before anything can run.
template <class Getter, class Setter, class T>
Tween To(Object* target, Getter&& getter, Setter&& setter, T end, float duration) {
    return To(std::forward<Getter>(getter), std::forward<Setter>(setter), end, duration).SetTarget(target);
}

// A plain value from `from` to `to`, handed to onUpdate every update. No
// target: it runs whatever happens to the objects around it. When onUpdate
// reaches into a component, bind that component (SetTarget(this)): the
// tween then stops once the component is destroyed, while Kill(its object)
// still leaves it alone, since it is bound to the component, not the object.
Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
Tween Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> onUpdate);
Tween Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> onUpdate);
Tween Value(Rgba from, Rgba to, float duration, std::function<void(Rgba)> onUpdate);

Tween Move(Transform& transform, Vec3 to, float duration);
Tween MoveLocal(Transform& transform, Vec3 to, float duration);
Tween Rotate(Transform& transform, Quat to, float duration);
Tween Rotate(Transform& transform, Vec3 eulerDegrees, float duration);
Tween RotateLocal(Transform& transform, Quat to, float duration);
Tween RotateLocal(Transform& transform, Vec3 eulerDegrees, float duration);
Tween ScaleLocal(Transform& transform, Vec3 to, float duration);

TweenSequence Sequence();

// Kills every tween and sequence bound to `target`; with `complete` each one
// first jumps to its end and calls its OnComplete.
void Kill(Object* target, bool complete = false);

}  // namespace Tweens
}  // namespace eng
