/*
 * Ties the joysticks to the frame: it keeps a list of references to them and updates the active
 * ones once the frame's events and script commands are in.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/runtime/World.h"

namespace eng {

InputSystem::InputSystem(World& world) : EngineSystem(SystemOrder::Input), world_(world) {}

InputSystem::~InputSystem() {
    Input::Reset();
    Joystick::ClearOverride();
}

void InputSystem::AddJoystick(Joystick& joystick) {
    RemoveJoystick(joystick);
    joysticks_.emplace_back(&joystick);
}

void InputSystem::RemoveJoystick(Joystick& joystick) {
    // References that test false go too, and since AddJoystick calls this first, no joystick is
    // listed twice.
    std::erase_if(joysticks_, [&](const Ref<Joystick>& r) { return r.Address() == &joystick || !r; });
}

void InputSystem::OnFrameBegin(float) {
    Input::BeginFrame();
    script_.Update(world_.time().time);
    for (const Ref<Joystick>& r : joysticks_)
        if (Joystick* j = r.get(); j && j->isActiveAndEnabled()) j->UpdateInput();
}

}  // namespace eng
