// Docks never remove their subscriptions; every one of them is bound to the
// dock, so a dock that goes away is skipped by the lists it was on.
#include "movement/DockController.h"

#include "core/GameController.h"
#include "core/UIController.h"
#include "economy/IslandController.h"
#include "movement/CharacterController.h"
#include "movement/ShipController.h"
#include "presentation/UITween2.h"


namespace game {

using namespace eng;

void DockController::DeclareFields(Fields<DockController>& f) {
    // `islandController` is not listed: OnFirstFrame finds it on the dock's own object.
    f.Field("gameController", &DockController::gameController)
        .Field("characterController", &DockController::characterController)
        .Field("shipController", &DockController::shipController)
        .Field("uIController", &DockController::uIController)
        .Field("hasShip", &DockController::hasShip)
        .Field("hasCharacter", &DockController::hasCharacter)
        .Field("characterPos", &DockController::characterPos).Required()
        .Field("checker", &DockController::checker).Required()
        .Field("shipTrigger", &DockController::shipTrigger).Required()
        .Field("characterTrigger", &DockController::characterTrigger).Required();
}

void DockController::OnFirstFrame() {
    gameController = GameController::Instance;
    characterController = CharacterController::Instance;
    shipController = ShipController::Instance;
    uIController = UIController::Instance;

    if (GameController* game = gameController.get()) game->onModeChange.Add(this, &DockController::OnModeChange);
    islandController = GetComponent<IslandController>();
    // The unlock shares the handler of the mode change, so a dock that ignored earlier mode
    // changes catches up with the current mode at once.
    if (IslandController* island = islandController.get())
        island->onUnlocked.Add(this, &DockController::OnModeChange);

    if (RemoteTrigger* t = checker.get()) {
        // Stay is used and not enter, so the presence flags are set again at every physics step of
        // contact and do not depend on one single event.
        t->onTriggerStay.Add(this, &DockController::OnPresence);
        t->onTriggerExit.Add(this, &DockController::OnLeave);
    }
    if (RemoteTrigger* t = characterTrigger.get()) t->onTriggerStay.Add(this, &DockController::OnBoarding);
    if (RemoteTrigger* t = shipTrigger.get()) t->onTriggerStay.Add(this, &DockController::OnMooring);
}

void DockController::OnPresence(Collider& other) {
    if (other.CompareTag("Ship")) {
        hasShip = true;
        // The last dock to see the boat becomes the active one. Leaving does not clear it, so it
        // still names that dock when the boat is out at sea.
        if (gameController) gameController->activeDock = this;
    } else if (other.CompareTag("Character")) {
        hasCharacter = true;
    }
}

void DockController::OnLeave(Collider& other) {
    if (other.CompareTag("Ship"))
        hasShip = false;
    else if (other.CompareTag("Character"))
        hasCharacter = false;
    else
        return;
    // The body that used this dock is gone: its action volume may come on.
    OnModeChange();
}

// Raised at every physics step while the character stands in the volume. With the boat away, each
// of those steps asks for it again, and CallShip lets only the first request through.
void DockController::OnBoarding(Collider& other) {
    if (!other.CompareTag("Character")) return;
    if (!hasShip) {
        CallShip();
        return;
    }
    if (gameController) gameController->SwitchToShip();
    // The switch deactivates the character; this dock is not left by it.
    hasCharacter = false;
}

void DockController::OnMooring(Collider& other) {
    if (!other.CompareTag("Ship")) return;
    // A called boat is sent to this very volume. Without this test its arrival would count as the
    // player mooring and trigger a mode switch.
    if (shipController && shipController->isAuto) return;
    if (gameController) gameController->SwitchToChracter();
}

void DockController::CallShip() {
    ShipController* ship = shipController.get();
    // Also when another dock made the call.
    if (!ship || ship->isAuto) return;
    // MoveShip sets `isAuto`, which makes the check above turn down the repeated calls of the
    // following steps until the boat has arrived.
    if (shipTrigger) ship->MoveShip(shipTrigger->transform().position());
    if (uIController && uIController->shipIsComing && !uIController->shipIsComing->visible)
        uIController->shipIsComing->Show();
}

// A dock without an island on its object counts as always in play.
bool DockController::IslandInPlay() const {
    if (IslandController* island = islandController.get()) return island->unlocked;
    return true;
}

void DockController::OnModeChange() {
    // A locked island's dock stays as the scene set it until the unlock.
    if (!IslandInPlay()) return;
    // Several of these routines can be waiting at once. That does no harm to the result, since
    // each reads the mode and the presence flags only after its wait and so applies the state of
    // that moment.
    StartRoutine(UpdateVolumes());
}

Routine DockController::UpdateVolumes() {
    co_await WaitForEndOfFrame();
    co_await WaitForSeconds(0.2f);
    GameController* game = gameController.get();
    if (!game) co_return;
    GameObject* boarding = characterTrigger ? &characterTrigger->gameObject() : nullptr;
    GameObject* mooring = shipTrigger ? &shipTrigger->gameObject() : nullptr;
    if (game->playerMode == PlayerModes::Character) {
        // Example: the player moors and is put ashore inside `checker`. OnPresence sets
        // `hasCharacter`, so boarding stays off and the character is not sent straight back
        // aboard. Walking out raises OnLeave, which clears the flag and starts this routine again,
        // and now boarding comes on.
        if (boarding && !hasCharacter) boarding->SetActive(true);
        if (mooring) mooring->SetActive(false);
    } else if (game->playerMode == PlayerModes::Ship) {
        if (boarding) boarding->SetActive(false);
        // The mirror case: just after boarding, the boat is still inside `checker`, so mooring
        // waits until it has sailed out. Otherwise it could put the player ashore again at once.
        if (mooring && !hasShip) mooring->SetActive(true);
        // Once the player steers the boat, the notice that it is coming no longer applies.
        if (uIController && uIController->shipIsComing && uIController->shipIsComing->visible)
            uIController->shipIsComing->Hide();
    }
}

}  // namespace game
