#pragma once
// One obstacle of a school, made from a box or sphere collider. The byte
// layout (seven little-endian 32-bit fields, no gaps) is also the element
// layout of the kernel's "collisionBuffer".
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/math/Vec3.h"

namespace game {

struct CollisionArea {
    eng::Vec3 position;  // box: its minimum corner; sphere: its centre
    eng::Vec3 size;      // box: its edge lengths; sphere: x is the radius, y and z 0
    int32_t type = 0;    // 0 box, 1 sphere; anything else is no obstacle
};

static_assert(std::is_trivially_copyable_v<CollisionArea> && std::is_standard_layout_v<CollisionArea>);
static_assert(sizeof(CollisionArea) == 28);
static_assert(offsetof(CollisionArea, position) == 0 && offsetof(CollisionArea, size) == 12 &&
              offsetof(CollisionArea, type) == 24);

}  // namespace game
