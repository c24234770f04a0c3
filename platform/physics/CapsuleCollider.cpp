/*
 * Derives the capsule's world radius and segment from its fields and the object's scale, taking
 * the y axis for a direction outside 0..2.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

ColliderShape CapsuleCollider::WorldShape(Vec3 scale) const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.axis = (direction >= 0 && direction <= 2) ? direction : 1;
    const float along = std::abs(scale[s.axis]);
    const float across = std::max(std::abs(scale[(s.axis + 1) % 3]), std::abs(scale[(s.axis + 2) % 3]));
    s.radius = std::abs(radius) * across;
    // With radius 0.5 at scale 1, height 2 gives 0.5, and height 0.8 gives 0.
    s.halfSegment = std::max(0.0f, std::abs(height) * along * 0.5f - s.radius);
    return s;
}

}  // namespace eng
