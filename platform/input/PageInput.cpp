#include "platform/input/PageInput.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/input/Input.h"

namespace eng::PageInput {

void Attach() {
    // As SDL registered them in its window's creation (its mouse-up
    // listens on the document, to see a release outside the canvas).
    emscripten_set_mousedown_callback("#canvas", nullptr, 0, nullptr);
    emscripten_set_mousemove_callback("#canvas", nullptr, 0, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
    emscripten_set_wheel_callback("#canvas", nullptr, 0, nullptr);
    emscripten_set_touchstart_callback("#canvas", nullptr, 0, nullptr);
    emscripten_set_touchmove_callback("#canvas", nullptr, 0, nullptr);
    emscripten_set_touchend_callback("#canvas", nullptr, 0, nullptr);
    emscripten_set_touchcancel_callback("#canvas", nullptr, 0, nullptr);
    // The canvas was just given SDL's idea of its size: the page puts its
    // own back before the first frame reads it.
    EM_ASM({
        if (Module.fishingSizeCanvas) Module.fishingSizeCanvas();
    });
}

}  // namespace eng::PageInput

// kind 0 down, 1 move, 2 up (a cancelled pointer is let go where it was);
// x and y 0..1 of the canvas from its top-left corner. Held like SDL's own
// events until the next frame begins.
extern "C" EMSCRIPTEN_KEEPALIVE void fishing_pointer(int kind, int id, float x, float y) {
    SDL_Event e{};
    e.type = kind == 0 ? SDL_FINGERDOWN : kind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = kind == 2 ? 0.0f : 1.0f;
    eng::Input::HandleEvent(e);
}

// The browser's back (or Escape on the page): as the phone's back key, a
// press and a release seen by the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void fishing_back_key() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    eng::Input::HandleEvent(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    eng::Input::HandleEvent(e);
}
