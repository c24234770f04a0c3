/*
 * Turns the character's entry into a volume into coins. OnCreate copies the fish record and
 * dresses the shop; Init subscribes to both volumes, builds the popup and stores the fish type as
 * unlocked. From then on the trigger callbacks drive the work: one leads to Buy, which pays, gives
 * feedback, clears the sold rows and ends with the ad check, while the other two show and hide the
 * popup. Init runs only with a valid fish, so no subscription exists before the record is copied.
 */
#include "economy/ShopController.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "economy/CoinsAnimation.h"
#include "economy/IslandController.h"
#include "economy/ShopContainerUI.h"
#include "economy/ShopItemUI.h"
#include "economy/TutorialController.h"
#include "fishing/FishStates.h"
#include "fishing/InventoryController.h"
#include "movement/RemoteTrigger.h"
#include "platform/log/Log.h"
#include "platform/runtime/World.h"
#include "platform/services/Haptics.h"
#include "platform/storage/SettingsStore.h"
#include "shell/AdsManager.h"

namespace game {

using namespace eng;

void ShopController::DeclareFields(Fields<ShopController>& f) {
    f.Field("defs", &ShopController::defs).Required()
        .Field("islandController", &ShopController::islandController)
        .Field("inventory", &ShopController::inventory)
        .Field("gameController", &ShopController::gameController)
        .Field("fishStates", &ShopController::fishStates)
        .Field("sounds", &ShopController::sounds)
        .Field("pivot", &ShopController::pivot).Required()
        .Field("sign", &ShopController::sign)
        .Field("coinAnimation", &ShopController::coinAnimation).Required()
        .Field("trigger", &ShopController::trigger).Required()
        .Field("popupTrigger", &ShopController::popupTrigger).Required()
        .Field("fishIndex", &ShopController::fishIndex)
        .Field("fish", &ShopController::fish)
        .Field("shopContainer", &ShopController::shopContainer)
        .Field("visualPoints", &ShopController::visualPoints);
}

void ShopController::OnCreate() {
    const Definations* catalogue = defs.get();
    const int index = fishIndex.index;
    // The index is checked as a signed number before it is cast, since -1 would turn into a huge
    // size_t. With 5 fishes in the catalogue, 0 to 4 pass.
    validFish_ = catalogue && index >= 0 && index < static_cast<int>(catalogue->fishes.size());
    if (!validFish_) {
        Log::Error("Shop '" + gameObject().name + "': fish index " + std::to_string(index) +
                   " is not in the catalogue; the shop stays closed");
        return;
    }
    // The shop works from its own copy, so the popup, the sale and the unlock key all use the same
    // name and price.
    fish = catalogue->fishes[static_cast<size_t>(index)];
    if (WorldSprite* s = sign.get()) s->sprite = fish.iconSimple;
    if (GameObject* visual = fish.shopVisual.get())
        for (const Ref<GameObject>& point : visualPoints)
            if (GameObject* p = point.get()) {
                world().Instantiate(*visual, p);
            }
}

void ShopController::OnFirstFrame() {
    if (!islandController) Init();
}

void ShopController::Init() {
    if (!validFish_ || opened_) return;
    // Set before anything is subscribed: a second pass would add each handler twice and overwrite
    // the tokens that OnDestroy needs to remove the first set.
    opened_ = true;
    gameController = GameController::Instance;
    inventory = InventoryController::Instance;
    fishStates = FishStates::Instance;
    sounds = SoundsContoller::Instance;

    if (RemoteTrigger* t = trigger.get()) sellToken_ = t->onTriggerEnter.Add(this, &ShopController::OnSellEnter);
    if (RemoteTrigger* t = popupTrigger.get()) {
        popupEnterToken_ = t->onTriggerEnter.Add(this, &ShopController::OnPopupEnter);
        popupExitToken_ = t->onTriggerExit.Add(this, &ShopController::OnPopupExit);
    }

    const Definations* catalogue = defs.get();
    GameObject* container = catalogue ? catalogue->overlaysContainer.get() : nullptr;
    if (GameObject* panel = catalogue ? catalogue->shopPanelUI.get() : nullptr) {
        GameObject* popup = world().Instantiate(*panel, Vec3{}, Quat::identity(), container);
        shopContainer = popup->GetComponent<ShopContainerUI>();
        // The popup needs its pivot before it is first shown, because its late-frame step places
        // nothing without one.
        if (ShopContainerUI* c = shopContainer.get()) c->pivot = pivot;
        if (GameObject* itemTemplate = catalogue->shopItemUI.get()) {
            GameObject* item = world().Instantiate(*itemTemplate, Vec3{}, Quat::identity(), popup);
            if (ShopItemUI* ui = item->GetComponent<ShopItemUI>()) ui->Set(fish.iconSimple, fish.price);
        }
    }

    // The key is written before the states are told to update, so an update that reads the store
    // finds this fish unlocked.
    SettingsStore::SetBool(SavedKeys::FishSatate(fish.name), true);
    if (FishStates* states = fishStates.get()) states->UpdateStates();
}

void ShopController::OnSellEnter(Collider& other) {
    if (other.CompareTag("Character")) Buy();
}

void ShopController::OnPopupEnter(Collider& other) {
    if (!other.CompareTag("Character")) return;
    if (ShopContainerUI* c = shopContainer.get()) c->Show();
}

void ShopController::OnPopupExit(Collider& other) {
    if (!other.CompareTag("Character")) return;
    if (ShopContainerUI* c = shopContainer.get()) c->Hide();
}

// Sells in two passes: the loop pays for each matching row and notes its name, and the rows are
// removed afterwards. Removing inside the loop could change the list while it is being walked.
// Rows of 3 and 2 fish at price 40 add 120 and then 80 coins.
void ShopController::Buy() {
    InventoryController* carried = inventory.get();
    GameController* game = gameController.get();
    if (!carried || !game) return;
    std::vector<std::string> sold;
    bool anySold = false;
    for (const InventoryItem& item : carried->items) {
        // Rows with a count below 1 do not count as a sale, so an entry with nothing to sell ends
        // without burst, sound, haptic or ad.
        if (item.count < 1 || item.name != fish.name) continue;
        sold.push_back(fish.name);
        // The product is taken in 64 bits before clamping: 50000 fish at 50000 coins make
        // 2500000000, which an int cannot hold, so 2147483647 is paid.
        const int64_t amount = static_cast<int64_t>(item.count) * fish.price;
        game->AddCoins(static_cast<int>(std::clamp<int64_t>(amount, INT_MIN, INT_MAX)), true, 1.5f);
        anySold = true;
    }
    if (!anySold) return;
    if (CoinsAnimation* burst = coinAnimation.get()) burst->Play();
    if (SoundsContoller* s = sounds.get()) s->PlaySound(Sounds::selling);
    Haptics::MediumImpact();
    for (const std::string& name : sold) carried->RemoveItem(name);
    ShowAd();
}

// The flag lives in the store under one key for all shops, so an ad asked for by one shop holds
// back the others until the key is cleared. It is set right after the request, without waiting for
// a result.
void ShopController::ShowAd() {
    const TutorialController* tutorial = TutorialController::Instance.get();
    AdsManager* ads = AdsManager::Instance.get();
    if (!tutorial || !ads) return;
    if (tutorial->allCompleted && !SettingsStore::Getbool(SavedKeys::AdDisplayed)) {
        ads->ShowInterstitialAd();
        SettingsStore::SetBool(SavedKeys::AdDisplayed, true);
    }
}

// A token still at 0 means that Init never subscribed, as in a shop that stayed closed. The
// volumes are looked up again because they may be gone before the shop.
void ShopController::OnDestroy() {
    if (RemoteTrigger* t = trigger.get())
        if (sellToken_) t->onTriggerEnter.Remove(sellToken_);
    if (RemoteTrigger* t = popupTrigger.get()) {
        if (popupEnterToken_) t->onTriggerEnter.Remove(popupEnterToken_);
        if (popupExitToken_) t->onTriggerExit.Remove(popupExitToken_);
    }
}

}  // namespace game
