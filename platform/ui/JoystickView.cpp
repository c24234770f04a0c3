/*
 * Each late frame shows the ring and knob only while an active joystick is pressed, then converts
 * the stick's points to UI pixels and moves both there.
 */
#include "platform/ui/JoystickView.h"

#include <algorithm>

#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void JoystickView::OnLateFrame() {
    Joystick* stick = joystick.get();
    const bool held = stick && stick->isActiveAndEnabled() && stick->isPressed();
    for (RectTransform* r : {ring.get(), knob.get()})
        if (r && r->gameObject().activeSelf() != held) r->gameObject().SetActive(held);
    if (!held) return;

    // Joystick points are 0..1 from the top left; the UI's screen points are
    // pixels from the bottom left.
    const Vec2i size = world().GetSystem<UiSystem>().viewportSize();
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    auto toScreen = [&](Vec2 p) { return Vec2{p.x * w, (1.0f - p.y) * h}; };
    const Vec2 origin = toScreen(stick->origin());
    Vec2 offset = toScreen(stick->handlePosition()) - origin;
    const float range = stick->handleRange * std::min(w, h);
    // Clamped in pixels, after the conversion: in 0..1 units a viewport that is not square would
    // turn the round limit into an ellipse. The range is a fraction of the shorter side.
    offset = Vec2::ClampMagnitude(offset, range);
    if (RectTransform* r = ring.get()) r->SetScreenPosition(origin);
    if (RectTransform* k = knob.get()) k->SetScreenPosition(origin + offset);
}

}  // namespace eng
