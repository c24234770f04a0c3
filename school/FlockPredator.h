#pragma once
// Something fish flee from: fish of every school closer than fleeRadius to
// this object's world position steer away from it. Schools find predators
// once, when they are set up; the component itself does nothing each frame.
#include "platform/runtime/Component.h"
#include "platform/serialize/Fields.h"

namespace game {

class FlockPredator : public eng::Component {
    ENG_COMPONENT(FlockPredator)
public:
    float fleeRadius = 10;
    bool drawGizmos = true;  // editor drawing flag

    static void DeclareFields(eng::Fields<FlockPredator>& f) {
        f.Field("fleeRadius", &FlockPredator::fleeRadius).Field("drawGizmos", &FlockPredator::drawGizmos);
    }
};

}  // namespace game
