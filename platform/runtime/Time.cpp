/*
 * Answers time queries from the current World's clock, or from a default TimeState when no World
 * is current.
 */
#include "platform/runtime/Time.h"

#include "platform/runtime/World.h"

namespace eng {

namespace {
const TimeState& T() {
    static const TimeState none;
    World* w = World::Current();
    return w ? w->time() : none;
}
}  // namespace

float Time::time() { return static_cast<float>(T().time); }
// Physics-step hooks get the fixed step here, so code that scales by deltaTime() works in them and
// in frame hooks alike.
float Time::deltaTime() { return T().inPhysicsStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::smoothDeltaTime() { return T().smoothDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
uint64_t Time::frameCount() { return T().frameCount; }

}  // namespace eng
