#pragma once
// How a school is shown.
#include "platform/serialize/Fields.h"

namespace game {

enum class FlockRenderingMode : int {
    SCENEOBJECT = 0,  // one scene object per fish, copied from the profile's template
    INSTANCING = 1,   // one instanced indirect draw for the whole school
};

}  // namespace game

ENG_ENUM_NAMES(game::FlockRenderingMode, "SCENEOBJECT", "INSTANCING")
