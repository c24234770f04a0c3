#pragma once
// What a raycast hit: where, facing which way, how far along the ray, and
// which collider. Read it right after the cast; do not keep it across frames.
#include "platform/math/Vec3.h"
#include "platform/object/Object.h"

namespace eng {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};  // unit length, facing back toward the ray's origin side
    float distance = 0;
    Ref<Collider> collider;
};

}  // namespace eng
