/*
 * Makes itself the haptics sink for its lifetime and keeps the ticks it receives.
 */
#include "platform/services/HapticsRecorder.h"

#include <algorithm>

#include "platform/services/Haptics.h"

namespace eng {

HapticsRecorder::HapticsRecorder() : previous_(Haptics::SetSink(this)) {}

// Nested recorders must end in reverse order, or a destroyed one is reinstalled.
HapticsRecorder::~HapticsRecorder() { Haptics::SetSink(previous_); }

size_t HapticsRecorder::Count(HapticsImpact impact) const {
    return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), impact));
}

}  // namespace eng
