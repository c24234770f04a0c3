#pragma once
// Component-wise products of the school's vector arithmetic.
#include "platform/math/Vec3.h"

namespace game {

struct VecHelpers {
    static eng::Vec3 mul(eng::Vec3 l, eng::Vec3 r) { return {l.x * r.x, l.y * r.y, l.z * r.z}; }
    static eng::Vec3 mul(eng::Vec3 l, float r) { return {l.x * r, l.y * r, l.z * r}; }
};

}  // namespace game
