/*
 * Times a period by comparing the current game time with a stored end time.
 */
#include "school/SimpleCounter.h"

#include "platform/runtime/Time.h"

namespace game {

void SimpleCounter::Start(float d) {
    duration = d;
    maxTime = 0;
}

void SimpleCounter::Reset() { maxTime = eng::Time::time() + duration; }

// The comparison is strict: at exactly maxTime the period still runs.
bool SimpleCounter::Ended() const { return eng::Time::time() > maxTime; }

}  // namespace game
