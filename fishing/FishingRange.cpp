/*
 * Keeps a list of the older fish touching the zone and derives the surface light and the messages
 * from it. Contacts add and remove entries, and the enter and exit handlers then run the light
 * rule on what is left. A fish whose catch completes is taken out through OnFishCatched instead.
 * The first frame must resolve the references before the scale and the light use them.
 */
#include "fishing/FishingRange.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/UIController.h"
#include "fishing/FishController.h"
#include "fishing/FishStates.h"
#include "fishing/InventoryController.h"
#include "fishing/Utils.h"
#include "movement/ShipController.h"
#include "platform/physics/Collider.h"
#include "platform/pool/ObjectPool.h"
#include "platform/runtime/World.h"

namespace game {

using namespace eng;

namespace {
// Entries of destroyed fish go too: they can never report an exit.
void Drop(std::vector<Ref<FishController>>& list, const FishController* fish) {
    std::erase_if(list, [&](const Ref<FishController>& f) { return !f || f.get() == fish; });
}

// The older fish behind a contact, or null for anything else, school fish
// (tagged "Fish" too, but carrying the newer fish component) included.
FishController* OlderFish(Collider& other) {
    if (!other.CompareTag("Fish")) return nullptr;
    return other.gameObject().GetComponent<FishController>();
}
}  // namespace

void FishingRange::DeclareFields(Fields<FishingRange>& f) {
    f.Field("shipController", &FishingRange::shipController)
        .Field("gameController", &FishingRange::gameController)
        .Field("inventory", &FishingRange::inventory)
        .Field("fishStates", &FishingRange::fishStates)
        .Field("ui", &FishingRange::ui)
        .Field("defaultColor", &FishingRange::defaultColor)
        .Field("passiveColor", &FishingRange::passiveColor)
        .Field("renderer", &FishingRange::renderer)
        .Field("fishes", &FishingRange::fishes)
        .Field("catcingFishes", &FishingRange::catcingFishes);
}

void FishingRange::OnCreate() { Instance = this; }

void FishingRange::OnFirstFrame() {
    ResolveAtFirstFrame();
    UpdateRange();
    LightRule();
}

void FishingRange::UpdateRange() {
    if (const GameController* game = gameController.get())
        transform().SetLocalScale(Utils::Vector3SetAll(game->totalSpecs.range));
}

void FishingRange::OnFrame() { FollowBoat(); }

void FishingRange::OnTriggerEnter(Collider& other) {
    if (FishController* fish = OlderFish(other)) {
        const FishStates* states = fishStates.get();
        const InventoryController* inv = inventory.get();
        const bool unlocked = states && states->GetFishState(fish->name);
        // Destroyed fish are purged before the search, and the search runs before the push: asked
        // afterwards, `already` would be true even on a first entry and the "can't sell" message
        // would never show.
        std::erase_if(fishes, [](const Ref<FishController>& f) { return !f; });
        const bool already = std::any_of(fishes.begin(), fishes.end(),
                                         [&](const Ref<FishController>& f) { return f.get() == fish; });
        if (!already) fishes.push_back(fish);

        if (unlocked && !(inv && inv->CanAdd())) ShowNoSpace();
        if (!unlocked && !already) ShowCantSell();
    }
    LightRule();
}

void FishingRange::OnTriggerExit(Collider& other) {
    if (FishController* fish = OlderFish(other)) {
        // With two fish listed, the first exit leaves one entry and the messages stay; the second
        // empties the list and hides them.
        Drop(fishes, fish);
        if (fishes.empty()) HideMessages();
    }
    LightRule();
}

void FishingRange::OnFishCatched(FishController& fish) {
    // Both lists let go before the object is handed to the pool, so neither keeps an entry for a
    // fish that has been given back.
    Drop(fishes, &fish);
    Drop(catcingFishes, &fish);
    world().GetSystem<ObjectPool>().Despawn(&fish.gameObject());
}

void FishingRange::LightRule() {
    // Contacts with school fish reach this rule without touching the list, so the purge here is
    // what stops a destroyed fish from holding the light on.
    std::erase_if(fishes, [](const Ref<FishController>& f) { return !f; });
    TintTo(fishes.empty() ? passiveColor : defaultColor, 0.2f);
}

}  // namespace game
