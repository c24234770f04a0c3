#pragma once
// Haptic feedback: short light or medium ticks, fire and forget.
//
// By default a tick rumbles the first attached game controller (when SDL's
// game-controller subsystem is up) and does nothing otherwise. SetSink
// routes ticks elsewhere (a phone's vibration, a test's HapticsRecorder).
#include "platform/services/HapticsSink.h"

namespace eng {

class Haptics {
public:
    static void LightImpact();
    static void MediumImpact();
    // Installs `sink` (nullptr: the default) and returns the one it replaces
    // (nullptr when that was the default). The sink is not owned.
    static HapticsSink* SetSink(HapticsSink* sink);
};

}  // namespace eng
