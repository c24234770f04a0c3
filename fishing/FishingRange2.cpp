/*
 * Catches school fish on contact and runs the light as a countdown. A contact refills showTime and
 * OnFrame spends it, lighting the surface when the countdown starts, then darkening it and hiding
 * the messages once the time has run out. No list of fish is kept, so a fish leaving the volume
 * plays no part.
 */
#include "fishing/FishingRange2.h"

#include "core/GameController.h"
#include "core/UIController.h"
#include "fishing/FishController2.h"
#include "fishing/FishStates.h"
#include "fishing/InventoryController.h"
#include "fishing/Utils.h"
#include "movement/ShipController.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Time.h"

namespace game {

using namespace eng;

void FishingRange2::DeclareFields(Fields<FishingRange2>& f) {
    f.Field("shipController", &FishingRange2::shipController)
        .Field("gameController", &FishingRange2::gameController)
        .Field("inventory", &FishingRange2::inventory)
        .Field("fishStates", &FishingRange2::fishStates)
        .Field("ui", &FishingRange2::ui)
        .Field("defaultColor", &FishingRange2::defaultColor)
        .Field("passiveColor", &FishingRange2::passiveColor)
        .Field("renderer", &FishingRange2::renderer)
        .Field("rangeVisible", &FishingRange2::rangeVisible)
        .Field("showTime", &FishingRange2::showTime);
}

void FishingRange2::OnCreate() { Instance = this; }

void FishingRange2::OnFirstFrame() {
    ResolveAtFirstFrame();
    TintTo(passiveColor, 0.0f);
    UpdateRange();
}

void FishingRange2::UpdateRange() {
    const GameController* game = gameController.get();
    // Without a game controller the figure counts as 0 and the scale is 0.4; a figure of 60 gives
    // 60 * 0.01 + 0.4 = 1.0.
    const float range = game ? game->totalSpecs.range : 0.0f;
    const float r = range * 0.01f + 0.4f;
    transform().SetLocalScale(Utils::Vector3SetAll(r));
}

void FishingRange2::OnFrame() {
    FollowBoat();

    // Tweens start only when the light changes, not every frame.
    if (showTime > 0) {
        // The frame that takes showTime to 0 or below still counts as lit; the next frame finds it
        // spent and takes the branch that darkens the surface.
        showTime -= Time::deltaTime();
        if (!rangeVisible) {
            TintTo(defaultColor, 0.2f);
            rangeVisible = true;
        }
    } else if (rangeVisible) {
        HideMessages();
        TintTo(passiveColor, 0.2f);
        rangeVisible = false;
    }
}

void FishingRange2::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Fish")) return;
    FishController2* fish = other.gameObject().GetComponent<FishController2>();
    if (!fish) return;  // a scene error: a "Fish" without its controller
    FishStates* states = fishStates.get();
    InventoryController* inv = inventory.get();

    const bool unlocked = states && states->GetFishState(fish->name);
    // A fish already caught counts as having no room, which blocks a second catch; the message
    // test below asks CanAdd itself, so this false alone does not bring up the message.
    const bool room = fish->catched ? false : (inv && inv->CanAdd());
    if (unlocked && room) fish->Catched();

    // Asked again after the catch, so the fish that takes the last place
    // brings up the message on the same contact.
    if (unlocked && !(inv && inv->CanAdd())) ShowNoSpace();
    if (!unlocked) ShowCantSell();
    showTime = 2.0f;
}

}  // namespace game
