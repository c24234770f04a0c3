#pragma once
// The small vector rules of the school step, shared by ReferenceFlockStep and
// FlockStep so that both round alike: |v| sums x² + y² then z², and a vector
// no longer than 0.00001 normalises to zero.
#include <cmath>

#include "platform/math/Vec3.h"

namespace game::FlockMath {

inline float Length(eng::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline eng::Vec3 Normalize(eng::Vec3 v) {
    const float m = Length(v);
    return m > 0.00001f ? eng::Vec3{v.x / m, v.y / m, v.z / m} : eng::Vec3{};
}

inline float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

}  // namespace game::FlockMath
