/*
 * Periodically writes the player mode and the positions and rotations of the ship and the
 * character to the settings store. The first frame looks up the three controllers and starts a
 * repeating timer, and each tick reads their current state afresh. Nothing here commits the store;
 * the values are only set.
 */
#include "core/AutoSaveSystem.h"

#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "movement/CharacterController.h"
#include "movement/ShipController.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using namespace eng;

void AutoSaveSystem::DeclareFields(Fields<AutoSaveSystem>& f) {
    f.Field("delay", &AutoSaveSystem::delay)
        .Field("repeat", &AutoSaveSystem::repeat)
        .Field("shipController", &AutoSaveSystem::shipController)
        .Field("characterController", &AutoSaveSystem::characterController)
        .Field("gameController", &AutoSaveSystem::gameController);
}

void AutoSaveSystem::OnCreate() { Instance = this; }

void AutoSaveSystem::OnFirstFrame() {
    // These lookups replace whatever references the declared fields were loaded with.
    shipController = ShipController::Instance;
    characterController = CharacterController::Instance;
    gameController = GameController::Instance;
    InvokeRepeating([this] { Save(); }, delay, repeat);
}

// Each controller is checked on its own: one that is gone or not yet inited is passed over,
// leaving its stored keys as they were, while the others are still saved.
void AutoSaveSystem::Save() {
    if (GameController* game = gameController.get(); game && game->inited)
        SettingsStore::SetInt(SavedKeys::PlayerMode, static_cast<int>(game->playerMode));
    if (ShipController* ship = shipController.get(); ship && ship->inited) {
        SettingsStore::SetVector3(SavedKeys::ShipPos, ship->transform().position());
        SettingsStore::SetVector3(SavedKeys::ShipRot, ship->transform().eulerAngles());
    }
    // Saved also while the character's object is put away in boat mode.
    if (CharacterController* character = characterController.get(); character && character->inited) {
        SettingsStore::SetVector3(SavedKeys::ChracterPos, character->transform().position());
        SettingsStore::SetVector3(SavedKeys::ChracterRot, character->transform().eulerAngles());
    }
}

}  // namespace game
