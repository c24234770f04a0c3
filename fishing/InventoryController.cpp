/*
 * Changes counts by writing the store and then rebuilding the caches from it, so AddItem and
 * RemoveItem do not adjust totalItemCount themselves. OnFirstFrame makes the entries, and Refresh
 * later walks those same entries. CanAdd compares the cached total with the boat's figure, so it
 * relies on a refresh having followed the last store change.
 */
#include "fishing/InventoryController.h"

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "platform/runtime/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Image.h"

namespace game {

using namespace eng;

namespace {
std::string KeyOf(std::string_view name) { return SavedKeys::InventoryItem(name); }
}  // namespace

void InventoryController::DeclareFields(Fields<InventoryController>& f) {
    f.Field("defs", &InventoryController::defs)
        .Field("gameController", &InventoryController::gameController)
        .Field("totalItemCount", &InventoryController::totalItemCount)
        .Field("items", &InventoryController::items)
        .Field("inventoryContainer", &InventoryController::inventoryContainer).Required();
}

void InventoryController::OnCreate() { Instance = this; }

void InventoryController::OnFirstFrame() {
    defs = Definations::Instance;
    gameController = GameController::Instance;
    totalItemCount = 0;
    Definations* catalogue = defs.get();
    if (!catalogue) return;
    for (const Fish2& fish : catalogue->fishes) {
        const int count = SettingsStore::GetInt(KeyOf(fish.name), 0);
        // A type whose row cannot be made keeps a null row but still gets its entry, so its count
        // goes on taking up capacity.
        InventoryItemUI* row = nullptr;
        if (GameObject* templ = catalogue->inverntoryItemUI.get()) {
            GameObject* copy = world().Instantiate(*templ, Vec3{0, 0, 0}, Quat::identity(), inventoryContainer.get());
            row = copy->GetComponent<InventoryItemUI>();
        }
        if (row) {
            if (Image* image = row->icon.get()) image->sprite = fish.icon;
            row->UpdateCount(count);
        }
        items.push_back(InventoryItem{fish.name, count, row});
        totalItemCount += count;
    }
}

void InventoryController::AddItem(std::string_view name, int count) {
    const std::string key = KeyOf(name);
    // Adds to the stored count, not the cached one: 3 in the store and a `count` of 2 leave 5. A
    // type not stored yet starts from 0.
    SettingsStore::SetInt(key, SettingsStore::GetInt(key, 0) + count);
    Refresh();
}

void InventoryController::RemoveItem(std::string_view name) {
    SettingsStore::SetInt(KeyOf(name), 0);
    Refresh();
}

bool InventoryController::CanAdd() const {
    const GameController* game = gameController.get();
    const float capacity = game ? game->totalSpecs.inventory : 0.0f;
    // Strictly above: a capacity of 10 admits a fish at 9 carried and refuses one at 10. With no
    // game controller the capacity is 0, so even an empty inventory refuses.
    return capacity > static_cast<float>(totalItemCount);
}

void InventoryController::Refresh() {
    // Every row is updated, changed or not; the store is what counts.
    int total = 0;
    // The total is summed afresh: stored counts of 2, 0 and 5 give 7. A name without an entry here
    // can be stored but adds nothing to the total.
    for (size_t i = 0; i < items.size(); ++i) {
        InventoryItem item = items[i];
        const int count = SettingsStore::GetInt(KeyOf(item.name), 0);
        if (InventoryItemUI* row = item.ui.get()) row->UpdateCount(count);
        items[i] = InventoryItem{item.name, count, item.ui};
        total += count;
    }
    totalItemCount = total;
}

}  // namespace game
