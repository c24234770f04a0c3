#include "fishing/BoidContoller2.h"

#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

#include "core/Definations.h"
#include "fishing/FishController2.h"
#include "movement/ShipController.h"
#include "school/ShoalwiseController.h"

namespace game {

using namespace eng;

void BoidContoller2::DeclareFields(Fields<BoidContoller2>& f) {
    f.Field("shipController", &BoidContoller2::shipController)
        .Field("defs", &BoidContoller2::defs).Required()
        .Field("fishIndex", &BoidContoller2::fishIndex)
        .Field("fish", &BoidContoller2::fish)
        .Field("pauseDistance", &BoidContoller2::pauseDistance)
        .Field("controller", &BoidContoller2::controller).Required();
}

void BoidContoller2::OnCreate() {
    const Definations* catalogue = defs.get();
    ShoalwiseController* school = controller.get();
    // A wrong index or a missing school is a scene error; leave it idle
    // rather than read past the catalogue.
    if (!catalogue || !school || fishIndex.index < 0 ||
        static_cast<size_t>(fishIndex.index) >= catalogue->fishes.size())
        return;
    fish = catalogue->fishes[static_cast<size_t>(fishIndex.index)];
    school->speed = fish.speed;
    school->fishesCount = fish.count;
    school->Init();
    school->SetEnabled(true);
}

void BoidContoller2::OnFirstFrame() {
    // Fish never react to each other's volumes: only the fishing range
    // catches them. Leaving those pairs out saves the trigger work of every
    // school on every physics step.
    const int fishLayer = eng::LayerMask::NameToLayer("Fish");
    if (fishLayer >= 0) eng::Physics::IgnoreLayerCollision(fishLayer, fishLayer);
    shipController = ShipController::Instance;
    ShoalwiseController* school = controller.get();
    if (!school) return;
    for (const Ref<GameObject>& entry : school->fishesTransforms) {
        GameObject* o = entry.get();
        FishController2* f = o ? o->GetComponent<FishController2>() : nullptr;
        if (!f) continue;
        f->respawnTime = fish.respawnTime;
        f->name = fish.name;
        f->visual = fish.visual;
    }
}

void BoidContoller2::OnFrame() {
    ShoalwiseController* school = controller.get();
    const ShipController* ship = shipController.get();
    if (!school || !ship) return;
    const float d = Vec3::Distance(transform().position(), ship->transform().position());
    const bool run = d <= pauseDistance;
    if (school->enabled() != run) school->SetEnabled(run);
}

std::vector<DropdownData> BoidContoller2::GetFishes() const {
    std::vector<DropdownData> out;
    if (const Definations* catalogue = defs.get())
        for (size_t i = 0; i < catalogue->fishes.size(); ++i)
            out.push_back(DropdownData{catalogue->fishes[i].name, static_cast<int>(i)});
    return out;
}

}  // namespace game
