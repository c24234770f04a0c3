#pragma once
// Turning toward the stick, shared by the boat and the character: the body
// eases toward the heading the stick points at (yaw 0 is world +z, positive
// yaw turns toward +x) at `rate` per second. A heading of exactly straight
// ahead leaves the rotation alone, as does a released stick.
#include "platform/math/Vec2.h"
#include "platform/runtime/Transform.h"

namespace game {

class StickSteering {
public:
    // The stick's heading in degrees, atan2(x, y) in 32-bit floats.
    static float Yaw(eng::Vec2 stick);
    // One frame of turning; dt is the frame delta.
    static void Turn(eng::Transform& body, eng::Vec2 stick, float dt, float rate);
};

}  // namespace game
