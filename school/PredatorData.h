#pragma once
// One predator as the school step and the kernel see it: where it is and how
// close fish may come before they flee. The byte layout (four little-endian
// 32-bit floats) is the element layout of the kernel's "predatorsBuffer".
#include <cstddef>
#include <type_traits>

#include "platform/math/Vec3.h"

namespace game {

struct PredatorData {
    eng::Vec3 position;
    float radius = 0;
};

static_assert(std::is_trivially_copyable_v<PredatorData> && std::is_standard_layout_v<PredatorData>);
static_assert(sizeof(PredatorData) == 16);
static_assert(offsetof(PredatorData, position) == 0 && offsetof(PredatorData, radius) == 12);

}  // namespace game
