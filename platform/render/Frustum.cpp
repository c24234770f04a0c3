/*
 * Turns a view-projection matrix into six inward-facing planes and tests boxes and points by their
 * signed distance to each.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace eng {

Frustum::Frustum(const Mat4& vp) {
    // Clip-space planes -w <= x, y, z <= w as rows of the matrix.
    Vec4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    for (Vec4& p : planes_) {
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // A plane without a direction is left as it is, which avoids a division by zero.
        if (len > 0) p = p * (1.0f / len);
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    Vec3 c = box.center, e = box.extents();
    for (const Vec4& p : planes_) {
        // Half the box's width along the normal: normal (0.6, 0.8, 0) and extents (1, 2, 3) give
        // 2.2, so a centre 2.5 behind the plane is out.
        float radius = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    }
    return true;
}

bool Frustum::Contains(Vec3 q) const {
    for (const Vec4& p : planes_)
        if (p.x * q.x + p.y * q.y + p.z * q.z + p.w < 0) return false;
    return true;
}

}  // namespace eng
