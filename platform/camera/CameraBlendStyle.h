#pragma once
// How the view moves from one virtual camera to the next.
#include "platform/serialize/Fields.h"

namespace eng {

enum class CameraBlendStyle {
    Cut,        // at once
    EaseInOut,  // over the blend time, slow at both ends (smoothstep)
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CameraBlendStyle, "Cut", "EaseInOut")
