#pragma once
// A press, drag or release of a finger or the mouse during the frame, at a
// point in normalised screen coordinates (0..1 from the top-left corner).
#include <cstdint>

#include "platform/math/Vec2.h"

namespace eng {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    // A finger's id, or Input::MousePointerId / Input::ScriptPointerId.
    int64_t pointerId = 0;
    Vec2 position{};
};

}  // namespace eng
