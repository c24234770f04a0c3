#pragma once
// The physics world's way into the protected trigger hooks of components.
#include <cstdint>

#include "platform/runtime/Component.h"

namespace eng {

class TriggerDispatch {
public:
    // Trigger hooks go to components that are enabled on an active object and
    // have had their before-first-frame step (as physics-step hooks do).
    static bool Receives(const Component& c) { return c.started_ && c.isActiveAndEnabled(); }
    static void Enter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void Stay(Component& c, Collider& other) { c.OnTriggerStay(other); }
    static void Exit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    // Creation order of components, which orders the contact pairs.
    static uint64_t CreationSequence(const Component& c) { return c.sequence_; }
};

}  // namespace eng
