#pragma once
// A small world for tests: build objects in code (or load a scene file),
// step frames with chosen deltas, and look at what happened.
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/runtime/World.h"

namespace testsupport {

class TestWorld {
public:
    TestWorld() = default;

    eng::World& world() { return world_; }
    eng::GameObject* Create(std::string name, eng::GameObject* parent = nullptr) {
        return world_.CreateObject(std::move(name), parent);
    }
    template <class T>
    T* Add(eng::GameObject* o) {
        return o->AddComponent<T>();
    }
    // Steps `frames` frames of `dt` seconds each.
    void Step(float dt = 0.02f, int frames = 1) {
        for (int i = 0; i < frames; ++i) world_.Frame(dt);
    }
    // Steps frames of `dt` until at least `seconds` of game time have passed.
    void StepSeconds(float seconds, float dt = 0.02f) {
        double end = world_.time().time + seconds - 1e-6;
        while (world_.time().time < end) world_.Frame(dt);
    }
    float time() const { return static_cast<float>(world_.time().time); }
    // Drives the joystick (and clicks and taps) from input-script text, on
    // game time, as the headless runner's --input-script does.
    void Script(const std::string& text) {
        auto& script = world_.GetSystem<eng::InputSystem>().script();
        script.SetCommands(eng::InputScript::Parse(text, "test-script"));
    }

private:
    eng::World world_;
};

}  // namespace testsupport
