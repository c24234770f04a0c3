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
#include "platform/tween/Tweens.h"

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
    shipController = ShipController::Instance;
    gameController = GameController::Instance;
    inventory = InventoryController::Instance;
    fishStates = FishStates::Instance;
    ui = UIController::Instance;
    renderer = GetComponent<MeshRenderer>();

    if (MeshRenderer* r = renderer.get()) defaultColor = r->tint;
    passiveColor = defaultColor;
    passiveColor.a = 0;
    TintTo(passiveColor, 0.0f);
    UpdateRange();
}

void FishingRange2::UpdateRange() {
    const GameController* game = gameController.get();
    const float range = game ? game->totalSpecs.range : 0.0f;
    const float r = range * 0.01f + 0.4f;
    transform().SetLocalScale(Utils::Vector3SetAll(r));
}

void FishingRange2::OnFrame() {
    if (const ShipController* ship = shipController.get()) {
        const Vec3 boat = ship->transform().position();
        const Vec3 own = transform().position();
        transform().SetPosition({boat.x, own.y, boat.z});
    }

    // Tweens start only when the light changes, not every frame.
    if (showTime > 0) {
        showTime -= Time::deltaTime();
        if (!rangeVisible) {
            TintTo(defaultColor, 0.2f);
            rangeVisible = true;
        }
    } else if (rangeVisible) {
        if (UIController* panels = ui.get()) {
            if (UITween2* p = panels->noSpaceText.get(); p && p->visible) p->Hide();
            if (UITween2* p = panels->cantSellText.get(); p && p->visible) p->Hide();
        }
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
    const bool room = fish->catched ? false : (inv && inv->CanAdd());
    if (unlocked && room) fish->Catched();

    UIController* panels = ui.get();
    // Asked again after the catch, so the fish that takes the last place
    // brings up the message on the same contact.
    if (unlocked && !(inv && inv->CanAdd())) {
        if (UITween2* p = panels ? panels->noSpaceText.get() : nullptr; p && !p->visible) p->Show();
    }
    if (!unlocked) {
        if (UITween2* p = panels ? panels->cantSellText.get() : nullptr; p && !p->visible) p->Show();
    }
    showTime = 2.0f;
}

void FishingRange2::TintTo(Rgba color, float duration) {
    MeshRenderer* r = renderer.get();
    if (!r) return;
    Ref<MeshRenderer> target(r);
    Tweens::To(
        [target] { return target ? target->tint : Rgba{}; },
        [target](Rgba c) {
            if (target) target->tint = c;
        },
        color, duration)
        .SetTarget(r);
}

}  // namespace game
