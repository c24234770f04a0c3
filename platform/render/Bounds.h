#pragma once
// An axis-aligned box given by centre and size: mesh bounds and the culling
// box of an instanced draw.
#include <algorithm>

#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"

namespace eng {

struct Bounds {
    Vec3 center;
    Vec3 size;

    constexpr Bounds() = default;
    constexpr Bounds(Vec3 center_, Vec3 size_) : center(center_), size(size_) {}
    static constexpr Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }

    constexpr Vec3 extents() const { return size * 0.5f; }
    constexpr Vec3 min() const { return center - extents(); }
    constexpr Vec3 max() const { return center + extents(); }

    constexpr bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    void Encapsulate(Vec3 p) {
        Vec3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
    // The axis-aligned box around this box after an affine transform.
    Bounds Transformed(const Mat4& m) const {
        Vec3 c = m.MultiplyPoint3x4(center);
        Vec3 e = extents();
        Vec3 r;
        for (int row = 0; row < 3; ++row)
            r[row] = std::abs(m(row, 0)) * e.x + std::abs(m(row, 1)) * e.y + std::abs(m(row, 2)) * e.z;
        return {c, r * 2.0f};
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace eng
