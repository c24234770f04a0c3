#pragma once
// A dock: the only place where control passes between the character and the
// boat. Three trigger volumes, each a child object with a RemoteTrigger:
//  checker           presence: is the boat / the character near?
//  characterTrigger  boarding: the character boards the boat here, or calls
//                    it when it is not near.
//  shipTrigger       mooring: the steered boat puts the player ashore; it is
//                    also where a called boat is sent.
// After every mode change (and after a body leaves the presence volume) the
// dock switches its action volumes, 0.2 s after the end of that frame: in
// character mode boarding on and mooring off, in boat mode the reverse, but
// an action volume stays as it was while the body that just used the dock
// is still in the presence volume. A dock on a locked island stays as the
// scene set it until the island unlocks.
//
// Hooks:
//  OnFirstFrame  looks up the controllers and the island on its own object,
//                subscribes to the mode change (and the island's unlock) and
//                to its three volumes. Runs before the game controller's
//                start-up, so it hears the first mode change. Every
//                subscription is bound to this dock, so a destroyed dock is
//                skipped.
#include "movement/RemoteTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Component.h"

namespace game {

class GameController;
class CharacterController;
class ShipController;
class UIController;
class IslandController;

class DockController : public eng::Component {
    ENG_COMPONENT(DockController)
public:
    eng::Ref<GameController> gameController;
    eng::Ref<CharacterController> characterController;
    eng::Ref<ShipController> shipController;
    eng::Ref<UIController> uIController;
    bool hasShip = false;       // the boat is inside `checker`
    bool hasCharacter = false;  // the character is inside `checker`
    // Where, and facing which way, the character goes ashore here.
    eng::Ref<eng::GameObject> characterPos;
    eng::Ref<RemoteTrigger> checker;
    eng::Ref<RemoteTrigger> shipTrigger;
    eng::Ref<RemoteTrigger> characterTrigger;
    eng::Ref<IslandController> islandController;  // on our own object; may be empty

    static void DeclareFields(eng::Fields<DockController>& f);

protected:
    void OnFirstFrame() override;

private:
    void OnModeChange();
    eng::Routine UpdateVolumes();
    void OnPresence(eng::Collider& other);
    void OnLeave(eng::Collider& other);
    void OnBoarding(eng::Collider& other);
    void OnMooring(eng::Collider& other);
    void CallShip();
    bool IslandInPlay() const;
};

}  // namespace game
