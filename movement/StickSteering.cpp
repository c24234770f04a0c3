#include "movement/StickSteering.h"

#include <cmath>

#include "platform/math/Quat.h"

namespace game {

using namespace eng;

float StickSteering::Yaw(Vec2 stick) { return std::atan2(stick.x, stick.y) * 180.0f / 3.1415927f; }

void StickSteering::Turn(Transform& body, Vec2 stick, float dt, float rate) {
    const float yaw = Yaw(stick);
    // Straight ahead and the released stick both give 0: no turn that frame.
    if (yaw * yaw < 1e-10f) return;
    body.SetRotation(Quat::Lerp(body.rotation(), Quat::Yaw(yaw), dt * rate));
}

}  // namespace game
