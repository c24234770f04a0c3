#include "core/AutoSaveSystem.h"

#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "movement/CharacterController.h"
#include "movement/SavedPlacement.h"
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

void AutoSaveSystem::Save() {
    if (GameController* game = gameController.get(); game && game->inited)
        SettingsStore::SetInt(SavedKeys::PlayerMode, static_cast<int>(game->playerMode));
    // A place that is not finite or lies far out of the world is not saved
    // (SavePlacement): the last good one stays.
    if (ShipController* ship = shipController.get(); ship && ship->inited)
        SavePlacement(ship->transform(), SavedKeys::ShipPos, SavedKeys::ShipRot);
    // Saved also while the character's object is put away in boat mode.
    if (CharacterController* character = characterController.get(); character && character->inited)
        SavePlacement(character->transform(), SavedKeys::ChracterPos, SavedKeys::ChracterRot);
}

}  // namespace game
