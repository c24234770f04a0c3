#pragma once
// A piece of the engine that takes part in the frame (physics, navigation,
// cameras, tweens, audio, rendering, the store). Systems are registered with
// the World and called in the order of their slots (SystemOrder.h) at the
// phases below; a world holds one system per slot.
#include "platform/runtime/SystemOrder.h"

namespace eng {

class Scene;

class EngineSystem {
public:
    explicit EngineSystem(SystemOrder slot) : slot_(slot) {}
    virtual ~EngineSystem() = default;
    // Start of the frame, before creation and first-frame steps (input).
    virtual void OnFrameBegin(float /*dt*/) {}
    // After the physics-step hooks of every component, once per fixed step.
    virtual void OnPhysicsStep(float /*fixedDt*/) {}
    // After the per-frame hooks and the routines (tweens, agents, audio).
    virtual void OnFrame(float /*dt*/) {}
    // After the late-frame hooks (cameras).
    virtual void OnLateFrame(float /*dt*/) {}
    virtual void OnRender() {}
    // After the end-of-frame routines and the destroys (the store commits).
    virtual void OnFrameEnd() {}
    virtual void OnSceneUnloaded(const Scene& /*scene*/) {}
    SystemOrder slot() const { return slot_; }

private:
    SystemOrder slot_;
};

}  // namespace eng
