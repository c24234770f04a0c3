#pragma once
// The countdown payment of a price pad: what an island (IslandController)
// and a gate (IslandOpener) share. While the walking character stands on
// the pad, every physics step moves one step amount of coins from the
// balance into the pad, saves what is left under blockID + "IslandPriceLeft"
// and, once nothing is left, unlocks the owner (Unlock, below).
//
// The step amount is fixedDeltaTime * price / countDownSpeed in 32-bit
// floats, in that order, truncated: the full price drains in about
// countDownSpeed seconds whatever its size. It is at least 1 coin while
// something is left (so a price under 100 still opens) and at most what is
// left (so the remaining price never goes below 0, which would read as
// "nothing paid yet" after a restart).
//
// Hooks for the owner:
//  Unlock()       the payment step found nothing left (0 or less): open for
//                 good. Called from the physics step, once.
//  OnPaidStep()   after each step that took coins.
//  Offered()      whether the pad is on offer now; a pad that is not (an
//                 island whose previous island is still locked) takes no
//                 coins, also from a character that stands on it at start,
//                 before the pad is hidden at the end of the first frame.
//
// An owner without a block id, or with a non-positive or non-finite
// countDownSpeed, is reported once, naming its object; the first stays
// locked and takes no payment, the second pays at the default speed.
#include <string>

#include "platform/physics/Collider.h"
#include "platform/runtime/Component.h"
#include "platform/tween/Ease.h"
#include "platform/ui/WorldText.h"

namespace game {

class GameController;
class RemoteTrigger;

class PricePad : public eng::Component {
public:
    static constexpr float kDefaultCountDownSpeed = 2;

    eng::Ref<GameController> gameController;
    bool unlocked = false;
    int price = 0;
    eng::Ref<RemoteTrigger> trigger;
    eng::Ref<eng::WorldText> priceText;
    float countDownSpeed = kDefaultCountDownSpeed;
    bool countdownStarted = false;
    int priceLeft = 0;
    eng::Ease ease = eng::kDefaultEase;
    std::string blockID;

    // Coins one payment step takes now (see above).
    int StepAmount() const;

protected:
    // Checks the id and the speed and subscribes the pad handlers. False when
    // the pad is inert (no id): the owner then stays locked.
    bool SetUpPad();
    // priceLeft from the store (-1: the full price), shown on the label.
    void RestorePriceLeft();
    // Every physics step.
    void OnPhysicsStep() override;
    // The label follows the payment late in the frame.
    void OnLateFrame() override;
    void OnDestroy() override;

    virtual void Unlock() = 0;
    virtual void OnPaidStep() {}
    virtual bool Offered() const { return true; }

private:
    void OnPadEnter(eng::Collider& other);
    void OnPadExit(eng::Collider& other);
    void ShowPriceLeft();

    bool inert_ = true;
    uint64_t enterToken_ = 0;
    uint64_t exitToken_ = 0;
};

}  // namespace game
