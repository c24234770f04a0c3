#pragma once
// Easing types: how a tween's normalised time (0..1) turns into its
// normalised progress. A tween with neither an ease nor a curve set uses
// OutQuad, a smooth ease-out (fast start, gentle arrival).
//
// Scene files name the members as written here ("Linear", "OutBack", ...).
// Every ease maps 0 to 0 and 1 to exactly 1; the Back and Elastic ones
// overshoot in between, so the tweened value leaves the start-end range for
// a while.
#include "platform/serialize/Fields.h"

namespace eng {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

// The default of every tween.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress for normalised time t; t is clamped to [0, 1].
float EaseValue(Ease ease, float t);

}  // namespace eng

ENG_ENUM_NAMES(eng::Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
               "InSine", "OutSine", "InOutSine", "InBack", "OutBack", "InOutBack", "OutElastic", "OutBounce")
