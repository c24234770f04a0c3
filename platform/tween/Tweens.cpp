/*
 * Starts tweens in whichever world is current at the time of the call and hands back their
 * handles. Starters for values and properties end in StartTo or StartValue, which look up the
 * system and return a default handle when there is none. Those for transforms pass through
 * OnTransform first, which wraps the accessors and binds the object. Nothing is kept here: the
 * system owns the tween and first advances it in a later frame.
 */
#include "platform/tween/Tweens.h"

#include "platform/runtime/GameObject.h"
#include "platform/tween/TweenSystem.h"

namespace eng::Tweens {

namespace {
// Callers name T explicitly, which lets plain lambdas convert to std::function; T could not be
// deduced from a lambda.
template <class T>
Tween StartTo(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->To<T>(std::move(getter), std::move(setter), end, duration) : Tween();
}

template <class T>
Tween StartValue(T from, T to, float duration, std::function<void(T)> onUpdate) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Value<T>(from, to, duration, std::move(onUpdate)) : Tween();
}

// A transform tween: the accessors go through a handle, so even a tween
// rebound to another target never writes into a destroyed object.
template <class T, class Get, class Set>
Tween OnTransform(Transform& transform, T end, float duration, Get get, Set set) {
    // The lambdas hold the object, not the transform, which is fetched again for each read and
    // write.
    GameObject* object = &transform.gameObject();
    Ref<GameObject> ref(object);
    return StartTo<T>(
               [ref, get]() -> T {
                   // T{} is never written anywhere: the setter below finds the same ref empty and
                   // does nothing.
                   GameObject* o = ref.get();
                   return o ? get(o->transform()) : T{};
               },
               [ref, set](T v) {
                   if (GameObject* o = ref.get()) set(o->transform(), v);
               },
               end, duration)
        .SetTarget(object);
}
}  // namespace

Tween To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return StartTo<float>(std::move(g), std::move(s), end, d);
}
Tween To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, float d) {
    return StartTo<Vec2>(std::move(g), std::move(s), end, d);
}
Tween To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d) {
    return StartTo<Vec3>(std::move(g), std::move(s), end, d);
}
Tween To(std::function<Quat()> g, std::function<void(Quat)> s, Quat end, float d) {
    return StartTo<Quat>(std::move(g), std::move(s), end, d);
}
Tween To(std::function<Rgba()> g, std::function<void(Rgba)> s, Rgba end, float d) {
    return StartTo<Rgba>(std::move(g), std::move(s), end, d);
}

Tween Value(float from, float to, float d, std::function<void(float)> f) { return StartValue(from, to, d, std::move(f)); }
Tween Value(Vec2 from, Vec2 to, float d, std::function<void(Vec2)> f) { return StartValue(from, to, d, std::move(f)); }
Tween Value(Vec3 from, Vec3 to, float d, std::function<void(Vec3)> f) { return StartValue(from, to, d, std::move(f)); }
Tween Value(Rgba from, Rgba to, float d, std::function<void(Rgba)> f) { return StartValue(from, to, d, std::move(f)); }

// Each update writes a world position, so a parent that moves meanwhile does not carry the object
// off its path. With MoveLocal it does.
Tween Move(Transform& t, Vec3 to, float d) {
    return OnTransform(
        t, to, d, [](Transform& x) { return x.position(); }, [](Transform& x, Vec3 v) { x.SetPosition(v); });
}
Tween MoveLocal(Transform& t, Vec3 to, float d) {
    return OnTransform(
        t, to, d, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, Vec3 v) { x.SetLocalPosition(v); });
}
Tween Rotate(Transform& t, Quat to, float d) {
    return OnTransform(
        t, to, d, [](Transform& x) { return x.rotation(); }, [](Transform& x, Quat q) { x.SetRotation(q); });
}
// Only the final orientation survives the conversion, not the number of turns: from 0 degrees, a
// target of 350 about one axis turns 10 degrees backwards, and 360 does not turn at all.
Tween Rotate(Transform& t, Vec3 eulerDegrees, float d) { return Rotate(t, Quat::Euler(eulerDegrees), d); }
Tween RotateLocal(Transform& t, Quat to, float d) {
    return OnTransform(
        t, to, d, [](Transform& x) { return x.localRotation(); },
        [](Transform& x, Quat q) { x.SetLocalRotation(q); });
}
Tween RotateLocal(Transform& t, Vec3 eulerDegrees, float d) { return RotateLocal(t, Quat::Euler(eulerDegrees), d); }
// An overshooting ease can push the scale past its end: going from 1 to 0, a progress of 1.1 gives
// 1 + (0 - 1) * 1.1 = -0.1, which mirrors the object for a moment.
Tween ScaleLocal(Transform& t, Vec3 to, float d) {
    return OnTransform(
        t, to, d, [](Transform& x) { return x.localScale(); }, [](Transform& x, Vec3 v) { x.SetLocalScale(v); });
}

// Add the first items in the same frame or set a delay, since an empty sequence completes in its
// first update.
TweenSequence Sequence() {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Sequence() : TweenSequence();
}

// Searches the current world only; tweens started in another world are left running.
void Kill(Object* target, bool complete) {
    if (TweenSystem* s = TweenSystem::Current()) s->Kill(target, complete);
}

}  // namespace eng::Tweens
