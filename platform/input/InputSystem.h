#pragma once
// Input at the start of every frame (before creation and first-frame steps):
// the frame's SDL events are applied (Input::BeginFrame), the input script's
// due commands run, then every enabled joystick reads the result, so game
// code sees one settled input state for the whole frame.
//
// The world owns the input state while it lives: destroying it resets
// Input and the joystick override.
#include <vector>

#include "platform/input/InputScript.h"
#include "platform/object/Object.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {

class Joystick;
class World;

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;

    // The headless input script (empty unless loaded). UI code subscribes to
    // its onClick / onTap.
    InputScript& script() { return script_; }

    void AddJoystick(Joystick& joystick);
    void RemoveJoystick(Joystick& joystick);

    void OnFrameBegin(float dt) override;

private:
    World& world_;
    InputScript script_;
    std::vector<Ref<Joystick>> joysticks_;
};

}  // namespace eng
