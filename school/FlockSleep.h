#pragma once
// Puts a large free-swimming school (one with no spawner, such as the
// open-sea school) to sleep while the player is far from it, as the spawners
// do for theirs, and gives its instanced draw a culling box that fits its
// swimming volume instead of the default 1000-unit cube, so it is culled
// whenever the camera looks away. Sits on the school's own object.
//
// Hooks:
//  OnCreate  sizes the school's culling box: the swimming volume grown on
//            every side by how far fish stray from the anchor (the spawn
//            radius and the neighbour radius) and the length of a fish.
//  OnFrame   disables the school while `player` is farther than
//            pauseDistance from its culling box and enables it again once
//            the player is within it. A sleeping school does no work: no
//            step, no dispatch, no draw; its fish stay where they were.
// With no school on the object, or no player, it does nothing.
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/serialize/Fields.h"

namespace game {

class ShoalwiseController;

class FlockSleep : public eng::Component {
    ENG_COMPONENT(FlockSleep)
public:
    eng::Ref<eng::GameObject> player;
    float pauseDistance = 55;

    static void DeclareFields(eng::Fields<FlockSleep>& f) {
        f.Field("player", &FlockSleep::player).Required().Field("pauseDistance", &FlockSleep::pauseDistance);
    }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    ShoalwiseController* School() const;
};

}  // namespace game
