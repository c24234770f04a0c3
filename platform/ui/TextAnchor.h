#pragma once
// Where text sits inside its rectangle, and where a layout group packs its
// children: a horizontal and a vertical third.
#include "platform/serialize/Fields.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 for left, 0.5 for centre, 1 for right.
constexpr float AnchorFractionX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 for upper, 0.5 for middle, 1 for lower (counted from the top).
constexpr float AnchorFractionY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace eng

ENG_ENUM_NAMES(eng::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
               "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
