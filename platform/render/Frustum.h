#pragma once
// The six planes of a camera's view volume, taken from its view-projection
// matrix, for culling boxes before they are drawn.
#include "platform/math/Mat4.h"
#include "platform/math/Vec4.h"
#include "platform/render/Bounds.h"

namespace eng {

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Mat4& viewProjection);

    // False only when the box lies wholly outside one plane (a conservative
    // test: a box near a corner may pass while outside).
    bool Intersects(const Bounds& box) const;
    bool Contains(Vec3 point) const;

private:
    Vec4 planes_[6];  // inward normals: dot(n, p) + w >= 0 inside
};

}  // namespace eng
