#pragma once
// One catchable fish of a school. When the fishing range catches it, it
// hides its body and its volume, adds one of its type to the inventory,
// sends a pooled catch visual to the boat for one second, and comes back
// after `respawnTime` (counted in physics steps), rising from 5 units below
// its rest place while it is already catchable again.
//
// Hooks:
//  OnFirstFrame  resolves the singletons and the capsule volume, and takes
//                the model's local position as its rest place.
//  OnPhysicsStep counts the hidden time down; respawns when it has run out.
//  OnLateFrame   rises back into place after a respawn; keeps the catch
//                visuals at the boat while caught.
//
// The school spawner sets `name`, `respawnTime` and `visual` before the
// first frame. The object is tagged "Fish" and has a CapsuleCollider and a
// child body assigned to `model`.
#include <string>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/runtime/Component.h"

namespace game {

class InventoryController;
class ShipController;
class SoundsContoller;

class FishController2 : public eng::Component {
    ENG_COMPONENT(FishController2)
public:
    eng::Ref<InventoryController> inventory;
    eng::Ref<ShipController> shipController;
    eng::Ref<SoundsContoller> sounds;
    std::string name;      // fish type; set by the spawner
    bool catched = false;  // from the catch until the respawn
    float respawnTime = 0;  // seconds hidden after a catch; set by the spawner
    float currentTime = 0;  // hidden time left
    float health = 0;       // template data, no behaviour
    eng::Ref<eng::GameObject> model;   // the visible body, a child
    eng::Ref<eng::GameObject> visual;  // catch visual template; set by the spawner
    eng::Ref<eng::CapsuleCollider> collider;
    eng::Vec3 startPos{};  // the model's rest place (local)
    bool inPlace = true;
    eng::Ref<eng::GameObject> activeVisual;  // the newest catch visual still shown

    static void DeclareFields(eng::Fields<FishController2>& f);

    // The catch. Only the range calls it, and only for an unlocked type, a
    // fish not caught yet and an inventory with room; the type's count has
    // risen by one when it returns.
    void Catched();

protected:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;

private:
    // Returns exactly the visual that its own catch spawned.
    eng::Routine ReturnVisual(eng::Ref<eng::GameObject> shown);

    // Every catch visual of this fish that is still out, oldest first: a
    // fish respawning in under a second can be caught again while its last
    // visual is shown, and each visual must go back to the pool once.
    std::vector<eng::Ref<eng::GameObject>> shownVisuals_;
};

}  // namespace game
