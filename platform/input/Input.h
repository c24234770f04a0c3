#pragma once
// The raw input of the current frame, fed from SDL events.
//
// The app's event loop passes every event to HandleEvent(); they are held
// until BeginFrame() (called by InputSystem at the start of each frame),
// which ends the previous frame's "this frame" state and applies them in
// order. So whatever arrived between two frames is seen by the second one,
// whether or not the loop also calls BeginFrame() before polling.
//
// Pointers are fingers (SDL_FINGER*) and the left mouse button; mouse events
// that SDL makes up from touches (which == SDL_TOUCH_MOUSEID) are dropped so
// a touch counts once. Positions are normalised to 0..1 from the top-left
// corner of the window. Main thread only.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/input/PointerEvent.h"
#include "platform/math/Vec2.h"

namespace eng {

class Input {
public:
    static constexpr int64_t MousePointerId = -1;
    static constexpr int64_t ScriptPointerId = -2;

    static void HandleEvent(const SDL_Event& event);
    static void BeginFrame();
    // Forgets everything: held keys and pointers, pending events, the size.
    static void Reset();

    // Window size in pixels, for mouse positions and drag distances; kept up
    // to date from window resize events. Default 540 x 960.
    static void SetScreenSize(int width, int height);
    static Vec2i screenSize();

    // Escape, the Android back key or a controller's back button was pressed
    // this frame.
    static bool GetBackKeyDown();
    static bool GetKey(SDL_Scancode key);      // held

    // Some pointer is held down now.
    static bool pointerDown();
    // Where the pointer last was (the latest event of any pointer, or the
    // mouse hovering).
    static Vec2 pointerPosition();
    // A pointer went down / up during this frame (both for a tap).
    static bool GetPointerPressed();
    static bool GetPointerReleased();
    // This frame's pointer events, in the order they happened.
    static const std::vector<PointerEvent>& pointerEvents();

    // A game controller's left stick, x right and y up, each in -1..1.
    static Vec2 gamepadStick();

    // Input made up by the headless input script, applied to this frame.
    static void SimulateBackKey();
    // A press and a release at `point` (normalised, top-left origin).
    static void SimulateTap(Vec2 point);
};

}  // namespace eng
