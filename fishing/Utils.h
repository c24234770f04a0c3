#pragma once
// Small helpers shared by the fishing ranges, the fish and level design.
#include <string>

#include "platform/math/Vec3.h"

namespace game {

class Utils {
public:
    // (val, val, val): the uniform scale of a range volume.
    static constexpr eng::Vec3 Vector3SetAll(float val) { return {val, val, val}; }
    // A new random 128-bit id as 32 lowercase hex digits, for the ids of
    // islands while designing. Play never calls it.
    static std::string uniqID();
};

}  // namespace game
