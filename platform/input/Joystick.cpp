#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/runtime/World.h"

namespace eng {

namespace {

std::optional<Vec2>& Override() {
    static std::optional<Vec2> o;
    return o;
}

// Unit-length scaling can round a hair above 1; readers rely on "at most 1".
Vec2 AtMostUnit(Vec2 v) {
    while (v.magnitude() > 1.0f) v = v * 0.99999994f;
    return v;
}

Vec2 Keyboard() {
    auto held = [](SDL_Scancode a, SDL_Scancode b) { return Input::GetKey(a) || Input::GetKey(b); };
    Vec2 v{static_cast<float>(held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) - static_cast<float>(held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A)),
           static_cast<float>(held(SDL_SCANCODE_UP, SDL_SCANCODE_W)) - static_cast<float>(held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S))};
    return v.x != 0 && v.y != 0 ? AtMostUnit(v.normalized()) : v;
}

// At most unit length, taken in double so that a huge but finite direction
// (its squares overflow a float) still points its way; a direction with a
// non-finite part is no direction.
Vec2 ClampToUnit(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    const double len = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    if (len <= 1.0) return v;
    return AtMostUnit({static_cast<float>(v.x / len), static_cast<float>(v.y / len)});
}

}  // namespace

void Joystick::SetOverride(Vec2 direction) { Override() = ClampToUnit(direction); }
void Joystick::ClearOverride() { Override().reset(); }

Vec2 Joystick::ApplyDeadZone(Vec2 raw, float deadZone) {
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return {};
    const float len = raw.magnitude();
    if (!(len > 0) || len <= deadZone) return {};
    // Past the float range the length is infinite: the direction still holds.
    if (!std::isfinite(len)) return ClampToUnit(raw);
    const float dz = std::max(0.0f, deadZone);
    const float scaled = dz < 1.0f ? std::min(1.0f, (len - dz) / (1.0f - dz)) : 1.0f;
    return AtMostUnit(raw / len * scaled);
}

void Joystick::OnEnable() { world().GetSystem<InputSystem>().AddJoystick(*this); }

void Joystick::OnDisable() {
    if (auto* s = world().FindSystem<InputSystem>()) s->RemoveJoystick(*this);
    pointer_.reset();
    direction_ = {};
}

Vec2 Joystick::Direction() const {
    if (!isActiveAndEnabled()) return {};
    if (const auto& o = Override()) return *o;
    // Every source is clamped already; a NaN from a designer's zero range or
    // dead zone must still never reach the game (it would be saved).
    if (!std::isfinite(direction_.x) || !std::isfinite(direction_.y)) return {};
    return direction_;
}

namespace {
std::function<bool(Vec2)>& PressBlocker() {
    static std::function<bool(Vec2)> blocker;
    return blocker;
}
}  // namespace

void Joystick::SetPressBlocker(std::function<bool(Vec2)> blocker) { PressBlocker() = std::move(blocker); }

bool Joystick::InArea(Vec2 p) const { return p.x >= areaMin.x && p.x <= areaMax.x && p.y >= areaMin.y && p.y <= areaMax.y; }

Vec2 Joystick::FromDrag() const {
    const Vec2i screen = Input::screenSize();
    const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
    const float range = handleRange * std::min(w, h);
    if (!(range > 0)) return {};
    // Screen y grows downward; the stick's y is up.
    const Vec2 raw{(handle_.x - origin_.x) * w / range, -(handle_.y - origin_.y) * h / range};
    return ApplyDeadZone(raw, deadZone);
}

void Joystick::UpdateInput() {
    for (const PointerEvent& e : Input::pointerEvents()) {
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                if (!pointer_ && InArea(e.position) && !(PressBlocker() && PressBlocker()(e.position))) {
                    pointer_ = e.pointerId;
                    origin_ = handle_ = e.position;
                }
                break;
            case PointerEvent::Kind::Move:
                if (pointer_ == e.pointerId) handle_ = e.position;
                break;
            case PointerEvent::Kind::Up:
                if (pointer_ == e.pointerId) {
                    pointer_.reset();
                    handle_ = origin_;
                }
                break;
        }
    }
    if (pointer_) {
        direction_ = FromDrag();
        return;
    }
    const Vec2 pad = ApplyDeadZone(Input::gamepadStick(), deadZone);
    direction_ = pad != Vec2::zero() ? pad : Keyboard();
}

}  // namespace eng
