#pragma once
// Game time of the current World. Inside physics-step hooks deltaTime() is
// the fixed step, as the bodies move by it.
#include <cstdint>

namespace eng {

class Time {
public:
    // Seconds of game time since the world started.
    static float time();
    static float deltaTime();
    // Exponentially smoothed frame delta.
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static float unscaledDeltaTime();
    static uint64_t frameCount();
};

}  // namespace eng
