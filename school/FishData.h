#pragma once
// One fish of a school. The byte layout (ten little-endian 32-bit floats, no
// gaps) is also the element layout of the school's "fishBuffer" on the GPU,
// which the compute kernel and the instanced fish material read.
#include <cstddef>
#include <type_traits>

#include "platform/math/Vec3.h"

namespace game {

struct FishData {
    eng::Vec3 position;  // world position
    // Heading. From the first step on a blend of unit directions; at creation
    // the Euler angles (degrees) of a random rotation, of which the first
    // step only uses the direction.
    eng::Vec3 velocity;
    float speed = 0;         // world units per second
    float rot_speed = 0;     // the old heading's weight decays as e^(-rot_speed * dt)
    float speed_offset = 0;  // per-fish phase for the kernel and the material
    float scale = 0;         // uniform size
};

static_assert(std::is_trivially_copyable_v<FishData> && std::is_standard_layout_v<FishData>);
static_assert(sizeof(FishData) == 40);
static_assert(offsetof(FishData, position) == 0 && offsetof(FishData, velocity) == 12);
static_assert(offsetof(FishData, speed) == 24 && offsetof(FishData, rot_speed) == 28);
static_assert(offsetof(FishData, speed_offset) == 32 && offsetof(FishData, scale) == 36);

}  // namespace game
