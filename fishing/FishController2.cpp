// A fish caught again within a second of its last catch has two visuals out
// at once. Each catch's routine holds the visual that catch spawned and
// returns that one, so neither is returned twice nor left behind;
// `activeVisual` names the newest, and every visual still out rides with
// the boat while the fish is caught.
#include "fishing/FishController2.h"

#include <algorithm>

#include "core/SoundsContoller.h"
#include "fishing/InventoryController.h"
#include "movement/ShipController.h"
#include "platform/pool/ObjectPool.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/services/Haptics.h"

namespace game {

using namespace eng;

void FishController2::DeclareFields(Fields<FishController2>& f) {
    f.Field("inventory", &FishController2::inventory)
        .Field("shipController", &FishController2::shipController)
        .Field("sounds", &FishController2::sounds)
        .Field("name", &FishController2::name)
        .Field("catched", &FishController2::catched)
        .Field("respawnTime", &FishController2::respawnTime)
        .Field("currentTime", &FishController2::currentTime)
        .Field("health", &FishController2::health)
        .Field("model", &FishController2::model).Required()
        .Field("visual", &FishController2::visual)
        .Field("collider", &FishController2::collider)
        .Field("startPos", &FishController2::startPos)
        .Field("inPlace", &FishController2::inPlace)
        .Field("activeVisual", &FishController2::activeVisual);
}

void FishController2::OnFirstFrame() {
    inventory = InventoryController::Instance;
    shipController = ShipController::Instance;
    sounds = SoundsContoller::Instance;
    collider = GetComponent<CapsuleCollider>();
    if (GameObject* body = model.get()) startPos = body->transform().localPosition();
}

void FishController2::Catched() {
    GameObject* body = model.get();
    if (body) body->SetActive(false);
    if (CapsuleCollider* volume = collider.get()) volume->SetEnabled(false);
    catched = true;
    currentTime = respawnTime;
    inPlace = false;
    if (InventoryController* inv = inventory.get()) inv->AddItem(name, 1);
    if (body) {
        Vec3 p = body->transform().localPosition();
        p.y = -5;
        body->transform().SetLocalPosition(p);
    }

    const Vec3 boat = shipController ? shipController->transform().position() : Vec3{};
    const Quat facing = Quat::LookRotation(transform().position() - boat, Vec3::up());
    if (GameObject* templ = visual.get()) {
        GameObject* shown = world().GetSystem<ObjectPool>().Spawn(*templ, boat, facing, nullptr);
        activeVisual = shown;
        shown->transform().SetLocalScale(transform().localScale());
        shownVisuals_.push_back(shown);
    }
    if (SoundsContoller* s = sounds.get()) s->PlayeNewSound(Sounds::fishCathed, nullptr);
    Haptics::LightImpact();
    StartRoutine(ReturnVisual(activeVisual));
}

Routine FishController2::ReturnVisual(Ref<GameObject> shown) {
    co_await WaitForSeconds(1.0f);
    GameObject* object = shown.get();
    std::erase_if(shownVisuals_, [&](const Ref<GameObject>& v) { return !v || v.get() == object; });
    if (activeVisual.get() == object) activeVisual.Reset();
    if (object) world().GetSystem<ObjectPool>().Despawn(object);
}

void FishController2::OnPhysicsStep() {
    if (!catched) return;
    // Tested before the subtraction: the respawn comes on the first step
    // that finds the time already run out.
    if (currentTime > 0) {
        currentTime -= Time::deltaTime();
        return;
    }
    catched = false;
    if (GameObject* body = model.get()) body->SetActive(true);
    if (CapsuleCollider* volume = collider.get()) volume->SetEnabled(true);
}

void FishController2::OnLateFrame() {
    if (!catched && !inPlace) {
        if (GameObject* body = model.get()) {
            const Vec3 p = body->transform().localPosition();
            if (Vec3::Distance(p, startPos) > 0.1f)
                body->transform().SetLocalPosition(Vec3::Lerp(p, startPos, 2.0f * Time::smoothDeltaTime()));
            else
                inPlace = true;  // what is left of the offset (at most 0.1) stays
        } else {
            inPlace = true;
        }
    }
    if (catched && activeVisual && shipController) {
        const Vec3 boat = shipController->transform().position();
        for (const Ref<GameObject>& v : shownVisuals_)
            if (GameObject* o = v.get()) o->transform().SetPosition(boat);
    }
}

}  // namespace game
