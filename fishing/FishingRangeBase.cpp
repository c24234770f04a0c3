/*
 * Both ranges lean on this plumbing: ResolveAtFirstFrame fills the references first, and
 * following, tinting and the messages then work through them, each doing nothing while its
 * reference is empty.
 */
#include "fishing/FishingRangeBase.h"

#include "core/GameController.h"
#include "core/UIController.h"
#include "fishing/FishStates.h"
#include "fishing/InventoryController.h"
#include "movement/ShipController.h"
#include "platform/tween/Tweens.h"
#include "presentation/UITween2.h"

namespace game {

using namespace eng;

void FishingRangeBase::ResolveAtFirstFrame() {
    shipController = ShipController::Instance;
    gameController = GameController::Instance;
    inventory = InventoryController::Instance;
    fishStates = FishStates::Instance;
    ui = UIController::Instance;
    renderer = GetComponent<MeshRenderer>();

    // Must run before anything changes the tint, because the current value becomes the lit colour:
    // a tint with alpha 0.6 gives lit 0.6 and dark 0, with the same red, green and blue.
    if (const MeshRenderer* r = renderer.get()) defaultColor = r->tint;
    passiveColor = defaultColor;
    passiveColor.a = 0;
}

void FishingRangeBase::FollowBoat() {
    if (const ShipController* ship = shipController.get()) {
        const Vec3 boat = ship->transform().position();
        const Vec3 own = transform().position();
        transform().SetPosition({boat.x, own.y, boat.z});
    }
}

void FishingRangeBase::TintTo(Rgba color, float duration) {
    MeshRenderer* r = renderer.get();
    if (!r) return;
    // The tween runs on after this call returns, so its lambdas hold a checked reference, not the
    // raw pointer; once the renderer is gone, writes are skipped.
    Ref<MeshRenderer> target(r);
    Tweens::To(
        [target] { return target ? target->tint : Rgba{}; },
        [target](Rgba c) {
            if (target) target->tint = c;
        },
        color, duration)
        .SetTarget(r);
}

void FishingRangeBase::ShowNoSpace() {
    if (UIController* panels = ui.get())
        if (UITween2* p = panels->noSpaceText.get(); p && !p->visible) p->Show();
}

void FishingRangeBase::ShowCantSell() {
    if (UIController* panels = ui.get())
        if (UITween2* p = panels->cantSellText.get(); p && !p->visible) p->Show();
}

// Each message is tested separately, since either can be up without the other.
void FishingRangeBase::HideMessages() {
    if (UIController* panels = ui.get()) {
        if (UITween2* p = panels->noSpaceText.get(); p && p->visible) p->Hide();
        if (UITween2* p = panels->cantSellText.get(); p && p->visible) p->Hide();
    }
}

}  // namespace game
