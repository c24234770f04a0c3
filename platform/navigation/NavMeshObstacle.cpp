/*
 * Turns the local box into world corners: bits 0, 1 and 2 of the index choose the positive x, y
 * and z side.
 */
#include "platform/navigation/NavMeshObstacle.h"

namespace eng {

std::array<Vec3, 8> NavMeshObstacle::WorldCorners() const {
    std::array<Vec3, 8> out;
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                   center.z + ((i & 4) ? h.z : -h.z)};
        out[static_cast<size_t>(i)] = transform().TransformPoint(local);
    }
    return out;
}

}  // namespace eng
