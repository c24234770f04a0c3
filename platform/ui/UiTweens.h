#pragma once
// Tween starters for UI properties, on the world's tween system (see
// platform/tween/Tween.h for timing, easing and callbacks):
//
//     UiTweens::AnchorPos3D(*row.container, {43, 0, 0}, 0.1f);
//     UiTweens::Fade(*row.canvasGroup, 0, 0.1f).SetDelay(0.5f).OnComplete(...);
//
// Each tween is bound to its component's object: it stops silently (no more
// writes, no callbacks) once that object is destroyed, and
// Tweens::Kill(&component.gameObject()) finds it. When only the component
// is destroyed the tween runs out (callbacks included) without touching it.
// The start value is read when the tween starts moving, after its delay.
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/tween/Tween.h"

namespace eng {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

namespace UiTweens {

// The rectangle's anchoredPosition (the 3D form keeps a depth that moves
// nothing on the flat UI).
Tween AnchorPos(RectTransform& rect, Vec2 to, float duration);
Tween AnchorPos3D(RectTransform& rect, Vec3 to, float duration);
// The group's alpha.
Tween Fade(CanvasGroup& group, float to, float duration);
// An image's or a text's colour, or only its alpha.
Tween Color(Graphic& graphic, Rgba to, float duration);
Tween Fade(Graphic& graphic, float alpha, float duration);
// An image's fill amount.
Tween FillAmount(Image& image, float to, float duration);

}  // namespace UiTweens
}  // namespace eng
