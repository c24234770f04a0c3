/*
 * Turns standing on a pad into a stream of small payments. The trigger handlers only raise or drop
 * countdownStarted; the physics step reads that flag, moves coins and saves the remainder, and the
 * late frame copies the remainder to the label. SetUpPad has to succeed first, since it clears the
 * inert state and subscribes the handlers, and the owner then calls RestorePriceLeft or marks
 * itself unlocked.
 */
#include "economy/PricePad.h"

#include <cmath>
#include <string>

#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "movement/RemoteTrigger.h"
#include "platform/log/Log.h"
#include "platform/runtime/Time.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using namespace eng;

int PricePad::StepAmount() const {
    const float step = Time::fixedDeltaTime();
    // With a step of 0.02 s, a price of 530 and a speed of 2 s this gives 5.3, cut to 5 coins. A
    // price of 30 gives 0.3, cut to 0 and raised to 1 below; with 3 coins left, a step of 5
    // shrinks to 3.
    int amount = static_cast<int>(step * static_cast<float>(price) / countDownSpeed);
    if (priceLeft > 0 && amount < 1) amount = 1;
    if (amount > priceLeft) amount = priceLeft;
    return amount;
}

bool PricePad::SetUpPad() {
    gameController = GameController::Instance;
    // The negated comparison also catches NaN, which would pass a plain <= 0 test; isfinite
    // catches infinity.
    if (!(countDownSpeed > 0) || !std::isfinite(countDownSpeed)) {
        Log::Warning("Price pad '" + gameObject().name + "': countDownSpeed " + std::to_string(countDownSpeed) +
                     " is not a positive number of seconds; using " + std::to_string(kDefaultCountDownSpeed));
        countDownSpeed = kDefaultCountDownSpeed;
    }
    if (blockID.empty()) {
        Log::Error("Price pad '" + gameObject().name +
                   "' has no id, so its progress cannot be saved apart from other pads; it stays locked");
        inert_ = true;
        return false;
    }
    inert_ = false;
    if (RemoteTrigger* t = trigger.get()) {
        enterToken_ = t->onTriggerEnter.Add(this, &PricePad::OnPadEnter);
        exitToken_ = t->onTriggerExit.Add(this, &PricePad::OnPadExit);
    }
    return true;
}

void PricePad::RestorePriceLeft() {
    priceLeft = SettingsStore::GetInt(SavedKeys::IslandPriceLeft(blockID), -1);
    // Only -1 means that nothing was saved; a stored 0 is kept, so a fully paid pad does not ask
    // for its price again.
    if (priceLeft == -1) priceLeft = price;
    ShowPriceLeft();
}

void PricePad::OnPadEnter(Collider& other) {
    if (unlocked || !other.CompareTag("Character") || !Offered()) return;
    const GameController* game = gameController.get();
    // Nothing left to pay (the game stopped between the last payment and the
    // unlock) opens the pad whatever the balance.
    if ((game && game->totalCoins > 0) || priceLeft <= 0) countdownStarted = true;
}

void PricePad::OnPadExit(Collider& other) {
    if (unlocked || !other.CompareTag("Character")) return;
    countdownStarted = false;
}

void PricePad::OnPhysicsStep() {
    if (inert_ || unlocked || !countdownStarted || !Offered()) return;
    // Reached on the step after the last payment, or on the first one when a restored pad is
    // already paid; no coins are needed here.
    if (priceLeft <= 0) {
        Unlock();
        return;
    }
    GameController* game = gameController.get();
    if (!game || game->totalCoins <= 0) return;
    const int amount = StepAmount();
    if (game->totalCoins < amount) return;
    game->RemoveCoins(amount, false, 0);
    priceLeft -= amount;
    // Saved on every step, so a countdown broken off midway resumes from the last coins taken.
    SettingsStore::SetInt(SavedKeys::IslandPriceLeft(blockID), priceLeft);
    OnPaidStep();
}

void PricePad::OnLateFrame() {
    if (!unlocked && countdownStarted) ShowPriceLeft();
}

void PricePad::OnDestroy() {
    if (RemoteTrigger* t = trigger.get()) {
        // A token of 0 means SetUpPad never subscribed, as on a pad without an id.
        if (enterToken_) t->onTriggerEnter.Remove(enterToken_);
        if (exitToken_) t->onTriggerExit.Remove(exitToken_);
    }
}

void PricePad::ShowPriceLeft() {
    if (WorldText* label = priceText.get()) label->text = std::to_string(priceLeft);
}

}  // namespace game
