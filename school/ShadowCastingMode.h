#pragma once
// Whether an instanced school casts the sun's shadow.
#include "platform/serialize/Fields.h"

namespace game {

enum class ShadowCastingMode : int {
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};

}  // namespace game

ENG_ENUM_NAMES(game::ShadowCastingMode, "Off", "On", "TwoSided", "ShadowsOnly")
