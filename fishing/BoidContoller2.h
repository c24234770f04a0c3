#pragma once
// Sets up one fish school for one fish type of the catalogue and pauses it
// while the boat is far away.
//
// Hooks:
//  OnCreate      takes the type's record (`fishIndex.index` into the
//                catalogue), hands the school the type's speed range and
//                count, sets the school up and enables it. The school's own
//                autoStart must be off and its rendering SCENEOBJECT, so that
//                every fish is an object carrying a FishController2.
//  OnFirstFrame  finds the boat and labels every fish of the school with the
//                type's name, respawn time and catch visual.
//  OnFrame       the school runs exactly while the boat is within
//                `pauseDistance` of this object; paused, its fish stay where
//                they are and can still be caught.
#include <vector>

#include "core/DropdownData.h"
#include "core/Fish2.h"
#include "platform/runtime/Component.h"

namespace game {

class Definations;
class ShipController;
class ShoalwiseController;

class BoidContoller2 : public eng::Component {
    ENG_COMPONENT(BoidContoller2)
public:
    eng::Ref<ShipController> shipController;
    eng::Ref<Definations> defs;  // a scene reference, read at creation
    DropdownData fishIndex;
    Fish2 fish;  // the selected record, copied at creation
    float pauseDistance = 0;
    eng::Ref<ShoalwiseController> controller;

    static void DeclareFields(eng::Fields<BoidContoller2>& f);

    // For the designer's drop-down: every fish name of the catalogue with its
    // index.
    std::vector<DropdownData> GetFishes() const;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
