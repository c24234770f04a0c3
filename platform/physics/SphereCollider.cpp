/*
 * Sizes the world sphere by magnitudes, so mirrored scales work: radius 0.5 under (1, -3, 2) gives
 * 1.5.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

ColliderShape SphereCollider::WorldShape(Vec3 scale) const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return s;
}

}  // namespace eng
