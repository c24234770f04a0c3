#pragma once
// Haptic feedback: short light or medium ticks, fire and forget.
//
// By default a tick rumbles the first attached game controller (when SDL's
// game-controller subsystem is up) and does nothing otherwise. SetSink
// routes ticks elsewhere (a phone's vibration, a test's HapticsRecorder).
// Main thread only.
#include "platform/services/HapticsSink.h"

namespace eng {

class Haptics {
public:
    static void LightImpact();
    static void MediumImpact();
    // Installs `sink` (nullptr: the default) and returns the one it replaces
    // (nullptr when that was the default). The sink is not owned.
    static HapticsSink* SetSink(HapticsSink* sink);
    // The player's switch: while muted no tick reaches any sink, the
    // installed one included. Off at start.
    static void SetMuted(bool muted);
    static bool IsMuted();
};

}  // namespace eng
