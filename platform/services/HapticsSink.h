#pragma once
// Where haptic ticks go: the device's vibration, a game controller, or a
// test's recorder. Called on the main thread.
#include "platform/services/HapticsImpact.h"

namespace eng {

class HapticsSink {
public:
    virtual ~HapticsSink() = default;
    virtual void Impact(HapticsImpact impact) = 0;
};

}  // namespace eng
