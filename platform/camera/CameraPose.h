#pragma once
// Where a camera is, which way it looks and how wide (vertical degrees).
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace eng {

struct CameraPose {
    Vec3 position{};
    Quat rotation{};
    float fieldOfView = 60.0f;

    // Position lerped, rotation slerped, field of view lerped; t in [0, 1].
    static CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
        return {Vec3::Lerp(a.position, b.position, t), Quat::Slerp(a.rotation, b.rotation, t),
                MathUtil::Lerp(a.fieldOfView, b.fieldOfView, t)};
    }
};

}  // namespace eng
