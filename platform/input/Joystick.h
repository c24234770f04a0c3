#pragma once
#include <functional>
// The on-screen floating joystick: the steering input of the game.
//
// A finger or mouse press that lands inside `areaMin`..`areaMax`
// (normalised screen coordinates, 0..1 from the top-left corner; by default
// the lower 60% of the screen) places the stick there and claims that
// pointer; dragging it gives the direction, right and up positive. The raw
// deflection is the drag distance over `handleRange` (a share of the
// shorter screen side); within `deadZone` it is 0, beyond it is rescaled to
// grow from 0 to 1, so the length never exceeds 1. Releasing gives exactly
// (0, 0).
//
// Without a claimed pointer, a game controller's left stick (same dead
// zone), then the arrow keys and WASD give the direction (diagonals at
// length 1). An override (the headless input script) beats all of them.
//
// Updated at the start of every frame by InputSystem, so Direction() is
// fixed for the whole frame. A disabled joystick reads (0, 0).
#include <cstdint>
#include <optional>

#include "platform/math/Vec2.h"
#include "platform/runtime/Component.h"

namespace eng {

class Joystick : public Component {
    ENG_COMPONENT(Joystick)
public:
    Vec2 areaMin{0.0f, 0.4f};
    Vec2 areaMax{1.0f, 1.0f};
    float handleRange = 0.15f;
    float deadZone = 0.1f;

    static void DeclareFields(Fields<Joystick>& f) {
        f.Field("areaMin", &Joystick::areaMin)
            .Field("areaMax", &Joystick::areaMax)
            .Field("handleRange", &Joystick::handleRange)
            .Field("deadZone", &Joystick::deadZone);
    }

    // Length at most 1; exactly (0, 0) when released.
    Vec2 Direction() const;
    // For drawing: whether a pointer holds the stick, where it was placed
    // and where the pointer is (normalised screen points).
    bool isPressed() const { return pointer_.has_value(); }
    Vec2 origin() const { return origin_; }
    Vec2 handlePosition() const { return handle_; }

    // Reads this frame's input; called by InputSystem at frame begin.
    void UpdateInput();

    // Every joystick reads `direction` (clamped to length 1) until cleared.
    static void SetOverride(Vec2 direction);
    static void ClearOverride();
    // Presses for which this returns true (a point 0..1 from the top left)
    // belong to something else, the UI over the stick's area; null clears.
    static void SetPressBlocker(std::function<bool(Vec2)> blocker);

    // `raw` with lengths up to `deadZone` sent to 0 and the rest rescaled
    // to 0..1 (capped at 1).
    static Vec2 ApplyDeadZone(Vec2 raw, float deadZone);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool InArea(Vec2 p) const;
    Vec2 FromDrag() const;

    std::optional<int64_t> pointer_;
    Vec2 origin_{};
    Vec2 handle_{};
    Vec2 direction_{};
};

}  // namespace eng
