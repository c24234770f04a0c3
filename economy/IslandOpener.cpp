/*
 * Runs a gate's start-up and its opening on top of the payment inherited from PricePad. At the
 * first frame the saved flag picks the path: an opened gate shows its block and switches itself
 * off, any other takes up its remaining price. From there the base class counts the coins down in
 * its physics steps and calls Unlock, which stores the flag that the next start reads.
 */
#include "economy/IslandOpener.h"

#include <random>
#include <string>

#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "movement/RemoteTrigger.h"
#include "platform/storage/SettingsStore.h"
#include "platform/tween/Tweens.h"

namespace game {

using namespace eng;

void IslandOpener::DeclareFields(Fields<IslandOpener>& f) {
    f.Field("gameController", &IslandOpener::gameController)
        .Field("unlocked", &IslandOpener::unlocked)
        .Field("price", &IslandOpener::price).Range(0, 1000000000)
        .Field("block", &IslandOpener::block).Required()
        .Field("trigger", &IslandOpener::trigger).Required()
        .Field("priceText", &IslandOpener::priceText)
        .Field("countDownSpeed", &IslandOpener::countDownSpeed).Range(0.001, 3600)
        .Field("countdownStarted", &IslandOpener::countdownStarted)
        .Field("priceLeft", &IslandOpener::priceLeft)
        .Field("ease", &IslandOpener::ease)
        .Field("blockID", &IslandOpener::blockID);
}

void IslandOpener::generateID() {
    std::random_device device;
    blockID = std::to_string(std::uniform_int_distribution<int>(0, 999998)(device));
}

void IslandOpener::OnFirstFrame() {
    // Hidden before the set-up check, so a gate without an id also keeps its block out of sight.
    if (GameObject* b = block.get()) b->SetActive(false);
    if (!SetUpPad()) return;
    unlocked = SettingsStore::Getbool(SavedKeys::Unlocked(blockID));
    if (unlocked) {
        gameObject().SetActive(false);
        if (GameObject* b = block.get()) b->SetActive(true);
        return;
    }
    RestorePriceLeft();
}

void IslandOpener::Unlock() {
    priceLeft = 0;
    SettingsStore::SetBool(SavedKeys::Unlocked(blockID), true);
    gameObject().SetActive(false);
    if (GameObject* b = block.get()) {
        b->SetActive(true);
        // Zeroed before the tween is created, so the growth starts from nothing instead of the
        // designed scale.
        b->transform().SetLocalScale(Vec3{0, 0, 0});
        Tweens::ScaleLocal(b->transform(), Vec3{1, 1, 1}, 0.6f).SetEase(ease);
    }
}

}  // namespace game
