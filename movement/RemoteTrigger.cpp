/*
 * Forwards each trigger hook to its callback list unfiltered; the dock's handlers check tags
 * themselves.
 */
#include "movement/RemoteTrigger.h"

namespace game {

using namespace eng;

void RemoteTrigger::OnTriggerEnter(Collider& other) { onTriggerEnter(other); }

void RemoteTrigger::OnTriggerStay(Collider& other) { onTriggerStay(other); }

void RemoteTrigger::OnTriggerExit(Collider& other) { onTriggerExit(other); }

}  // namespace game
