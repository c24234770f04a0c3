#pragma once
// Axes along or about which a Rigidbody may not move (bit flags for
// Rigidbody::constraints).
#include <cstdint>

namespace eng {

struct RigidbodyConstraints {
    enum : uint32_t {
        None = 0,
        FreezePositionX = 1u << 0,
        FreezePositionY = 1u << 1,
        FreezePositionZ = 1u << 2,
        FreezeRotationX = 1u << 3,
        FreezeRotationY = 1u << 4,
        FreezeRotationZ = 1u << 5,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

}  // namespace eng
