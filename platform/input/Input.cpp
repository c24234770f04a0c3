/*
 * Turns queued SDL events into the input state that the game reads during a frame. HandleEvent
 * only stores events; BeginFrame clears what belonged to the last frame and runs each stored event
 * through Apply, which updates one shared State. Mouse, finger and scripted presses all pass
 * through PointerDown, PointerMove and PointerUp, so they obey the same pairing rules. The
 * Simulate calls write to the state directly and must come after BeginFrame, which would otherwise
 * wipe them out.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <bitset>

namespace eng {

namespace {

constexpr Vec2i kDefaultScreen{540, 960};

// A pointer that is down now, with its latest position, so that ReleaseAll can end the press where
// it was last seen.
struct HeldPointer {
    int64_t id;
    Vec2 position;
};

// The events and the three flags last one frame; held pointers, keys, stick, position and screen
// size carry over until something changes them.
struct State {
    std::vector<SDL_Event> pending;
    std::vector<PointerEvent> events;
    std::vector<HeldPointer> held;
    std::bitset<SDL_NUM_SCANCODES> keys;
    std::vector<SDL_GameController*> controllers;
    Vec2i screen = kDefaultScreen;
    Vec2 position{};
    Vec2 stick{};
    bool backDown = false;
    bool pressed = false;
    bool released = false;
};

State& S() {
    static State s;
    return s;
}

// Turns window coordinates into fractions of the window: x = 270 in a window 540 wide gives 0.5.
// With no such window the stored screen size is used, and the max keeps a zero size from dividing
// by zero.
Vec2 Normalise(uint32_t windowId, int x, int y) {
    State& s = S();
    int w = s.screen.x, h = s.screen.y;
    // The window knows its size best (no resize event comes at creation);
    // drag distances use it too.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        if (SDL_Window* win = SDL_GetWindowFromID(windowId)) {
            SDL_GetWindowSize(win, &w, &h);
            if (w > 0 && h > 0) s.screen = {w, h};
        }
    return {static_cast<float>(x) / static_cast<float>(std::max(1, w)),
            static_cast<float>(y) / static_cast<float>(std::max(1, h))};
}

// The result points into the held vector, so it must not be kept across a press or a release.
HeldPointer* FindHeld(int64_t id) {
    for (HeldPointer& p : S().held)
        if (p.id == id) return &p;
    return nullptr;
}

void PointerDown(int64_t id, Vec2 at) {
    State& s = S();
    // A repeated press of a held pointer is ignored, so each Down is matched by one Up.
    if (FindHeld(id)) return;
    s.held.push_back({id, at});
    s.events.push_back({PointerEvent::Kind::Down, id, at});
    s.position = at;
    s.pressed = true;
}

void PointerMove(int64_t id, Vec2 at) {
    State& s = S();
    HeldPointer* p = FindHeld(id);
    if (!p) return;
    p->position = at;
    s.events.push_back({PointerEvent::Kind::Move, id, at});
    s.position = at;
}

void PointerUp(int64_t id, Vec2 at) {
    State& s = S();
    // A release without a press is dropped. After ReleaseAll has ended a drag, the real button-up
    // that follows therefore adds no second Up.
    if (!FindHeld(id)) return;
    std::erase_if(s.held, [&](const HeldPointer& p) { return p.id == id; });
    s.events.push_back({PointerEvent::Kind::Up, id, at});
    s.position = at;
    s.released = true;
}

// Losing focus or going to the background: no key or finger stays stuck down.
void ReleaseAll() {
    State& s = S();
    s.keys.reset();
    // PointerUp erases from the held list, so the loop walks a copy.
    std::vector<HeldPointer> held = s.held;
    for (const HeldPointer& p : held) PointerUp(p.id, p.position);
    s.stick = {};
}

// The range of int16_t is lopsided: -32768 / 32767 falls just below -1 and is clamped.
float Axis(int16_t v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

bool IsBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_AC_BACK; }

void Apply(const SDL_Event& e) {
    State& s = S();
    switch (e.type) {
        case SDL_KEYDOWN: {
            const SDL_Scancode sc = e.key.keysym.scancode;
            if (sc >= 0 && sc < SDL_NUM_SCANCODES) s.keys[sc] = true;
            // Key repeat is skipped, so holding the key down counts as one back press.
            if (!e.key.repeat && IsBackKey(e.key.keysym.sym)) s.backDown = true;
            break;
        }
        case SDL_KEYUP: {
            const SDL_Scancode sc = e.key.keysym.scancode;
            if (sc >= 0 && sc < SDL_NUM_SCANCODES) s.keys[sc] = false;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            PointerDown(Input::MousePointerId, Normalise(e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            PointerUp(Input::MousePointerId, Normalise(e.button.windowID, e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 at = Normalise(e.motion.windowID, e.motion.x, e.motion.y);
            // Without the button down the mouse only hovers: the position follows it but no event
            // is recorded.
            if (FindHeld(Input::MousePointerId))
                PointerMove(Input::MousePointerId, at);
            else
                s.position = at;
            break;
        }
        case SDL_FINGERDOWN:
            // SDL gives finger positions already as fractions of the window, so they skip
            // Normalise.
            PointerDown(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
            break;
        case SDL_FINGERMOTION:
            PointerMove(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
            break;
        case SDL_FINGERUP:
            PointerUp(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0)
                s.screen = {e.window.data1, e.window.data2};
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ReleaseAll();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseAll();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Events only come from opened controllers.
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
                if (SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which)) s.controllers.push_back(gc);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here `which` is an instance id, while in the added event it is a device index; hence
            // the different lookup.
            if (SDL_GameController* gc = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                std::erase(s.controllers, gc);
                SDL_GameControllerClose(gc);
            }
            // No more axis events come from a removed controller, so a stick left pushed would
            // stay pushed.
            s.stick = {};
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.stick.x = Axis(e.caxis.value);
            // SDL's stick y grows downwards; the sign is turned so that up is positive.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) s.stick.y = -Axis(e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) s.backDown = true;
            break;
        default:
            break;
    }
}

}  // namespace

void Input::HandleEvent(const SDL_Event& event) { S().pending.push_back(event); }

void Input::BeginFrame() {
    State& s = S();
    // Clearing comes before applying, so a press and release that both arrived between two frames
    // are both seen in this one.
    s.events.clear();
    s.backDown = false;
    s.pressed = false;
    s.released = false;
    // Apply() never adds to `pending`, so the loop may index it directly.
    for (size_t i = 0; i < s.pending.size(); ++i) Apply(s.pending[i]);
    s.pending.clear();
}

// The opened controllers are left out of this, since their handles stay open and still deliver
// events.
void Input::Reset() {
    State& s = S();
    s.pending.clear();
    s.events.clear();
    s.held.clear();
    s.keys.reset();
    s.screen = kDefaultScreen;
    s.position = {};
    s.stick = {};
    s.backDown = s.pressed = s.released = false;
}

void Input::SetScreenSize(int width, int height) {
    // A size with a zero or negative side is ignored and the last good one stays.
    if (width > 0 && height > 0) S().screen = {width, height};
}

Vec2i Input::screenSize() { return S().screen; }
bool Input::GetBackKeyDown() { return S().backDown; }

// The range test comes first because indexing the bitset outside its size is undefined.
bool Input::GetKey(SDL_Scancode key) { return key >= 0 && key < SDL_NUM_SCANCODES && S().keys[key]; }

bool Input::pointerDown() { return !S().held.empty(); }
Vec2 Input::pointerPosition() { return S().position; }
bool Input::GetPointerPressed() { return S().pressed; }
bool Input::GetPointerReleased() { return S().released; }
// The reference is to the live list, which the next BeginFrame empties and refills.
const std::vector<PointerEvent>& Input::pointerEvents() { return S().events; }
Vec2 Input::gamepadStick() { return S().stick; }

void Input::SimulateBackKey() { S().backDown = true; }

void Input::SimulateTap(Vec2 point) {
    // Both halves land in the same frame: the events list gets Down then Up, both flags are set,
    // and the pointer is no longer held afterwards.
    PointerDown(ScriptPointerId, point);
    PointerUp(ScriptPointerId, point);
}

}  // namespace eng
