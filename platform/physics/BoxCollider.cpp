/*
 * Turns edge lengths into world half extents, positive even when mirrored: size 2 at scale -3
 * gives 3.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace eng {

ColliderShape BoxCollider::WorldShape(Vec3 scale) const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.halfExtents = {std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f,
                     std::abs(size.z * scale.z) * 0.5f};
    return s;
}

}  // namespace eng
