#pragma once
// Which plane, if any, a school's fish are held on.
#include "platform/serialize/Fields.h"

namespace game {

enum class FishMovementAxis : int {
    XYZ = 0,  // free in three dimensions
    XY = 1,   // held on the world plane z = 0
    XZ = 2,   // held on the world plane y = 0
};

}  // namespace game

ENG_ENUM_NAMES(game::FishMovementAxis, "XYZ", "XY", "XZ")
