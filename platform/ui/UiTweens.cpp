/*
 * Animates UI properties by giving the world's tween system a getter and a setter for each one.
 * The starters differ only in value type and in the two small lambdas they pass to Start, which
 * wraps these in a handle and binds the tween to the component's object. The tween they return can
 * be chained further by the caller.
 */
#include "platform/ui/UiTweens.h"

#include "platform/runtime/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace eng::UiTweens {

namespace {

// The object binding stops the tween when the object goes; getter and
// setter also go through a handle, so a component destroyed on its own is
// never touched.
template <class T, class C, class Get, class Set>
Tween Start(C& component, T to, float duration, Get get, Set set) {
    Ref<C> ref(&component);
    TweenSystem& tweens = component.world().template GetSystem<TweenSystem>();
    // Once the component is gone the getter still has to return something, so it yields T{}; the
    // setter then writes nothing.
    return tweens
        .To<T>([ref, get]() -> T { return ref ? get(*ref.get()) : T{}; },
               [ref, set](T v) {
                   if (C* c = ref.get()) set(*c, v);
               },
               to, duration)
        .SetTarget(&component.gameObject());
}

}  // namespace

Tween AnchorPos(RectTransform& rect, Vec2 to, float duration) {
    return Start<Vec2>(
        rect, to, duration, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, Vec2 v) { r.anchoredPosition = v; });
}

// Drives the same position as AnchorPos, through the accessor pair, so running both on one
// rectangle makes them overwrite each other.
Tween AnchorPos3D(RectTransform& rect, Vec3 to, float duration) {
    return Start<Vec3>(
        rect, to, duration, [](RectTransform& r) { return r.anchoredPosition3D(); },
        [](RectTransform& r, Vec3 v) { r.SetAnchoredPosition3D(v); });
}

Tween Fade(CanvasGroup& group, float to, float duration) {
    return Start<float>(
        group, to, duration, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });
}

Tween Color(Graphic& graphic, Rgba to, float duration) {
    return Start<Rgba>(
        graphic, to, duration, [](Graphic& g) { return g.color; }, [](Graphic& g, Rgba c) { g.color = c; });
}

// Writes only color.a and leaves red, green and blue alone. A Color tween on the same graphic also
// writes alpha, so the two would compete for it.
Tween Fade(Graphic& graphic, float alpha, float duration) {
    return Start<float>(
        graphic, alpha, duration, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float a) { g.color.a = a; });
}

Tween FillAmount(Image& image, float to, float duration) {
    return Start<float>(
        image, to, duration, [](Image& i) { return i.fillAmount; }, [](Image& i, float f) { i.fillAmount = f; });
}

}  // namespace eng::UiTweens
