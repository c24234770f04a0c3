/*
 * Builds SDL events by hand, so that input tests need no device.
 */
#pragma once
// SDL events made up for the input tests.
#include <SDL2/SDL.h>

#include <cstdint>

namespace inputtest {

// Touch positions are normalised, 0 to 1 across the window, while the mouse helpers take pixels.
inline SDL_Event Finger(uint32_t type, int64_t id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Passing SDL_TOUCH_MOUSEID as which marks the event as one SDL made from a touch.
inline SDL_Event MouseButton(uint32_t type, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event MouseMotion(int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Tests that go by scancode can leave sym out.
inline SDL_Event Key(uint32_t type, SDL_Scancode sc, SDL_Keycode sym = SDLK_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    return e;
}

}  // namespace inputtest
