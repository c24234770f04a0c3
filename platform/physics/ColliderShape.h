#pragma once
// The shape of a collider in world units, after its object's scale: what the
// physics world builds a Bullet shape from, and what bounds() measure.
#include <cstdint>

#include "platform/math/Vec3.h"

namespace eng {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{};     // box
    float radius = 0;       // sphere, capsule
    float halfSegment = 0;  // capsule: half the distance between the cap centres
    int axis = 1;           // capsule: 0 x, 1 y, 2 z (in the collider's own frame)

    bool operator==(const ColliderShape&) const = default;
};

}  // namespace eng
