#pragma once
// Small helpers shared by the fishing ranges and the fish.
#include "platform/math/Vec3.h"

namespace game {

class Utils {
public:
    // (val, val, val): the uniform scale of a range volume.
    static constexpr eng::Vec3 Vector3SetAll(float val) { return {val, val, val}; }
};

}  // namespace game
