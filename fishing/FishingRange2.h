#pragma once
// The zone around the boat in which fish are caught: a trigger volume with a
// tinted surface that rides with the boat at its own fixed height, scales
// with the boat's range figure, lights up while fish touch it and shows the
// "no space" and "can't sell" messages.
//
// The catch is decided here, when a "Fish" object enters the volume: the
// fish is caught when its type is unlocked, it is not caught already and the
// inventory has room. Every contact with a "Fish" object keeps the light on
// for 2 s more; when it goes off the messages go with it.
//
// Hooks:
//  OnCreate        sets Instance.
//  OnFirstFrame    resolves the singletons and the renderer, makes the
//                  surface transparent and scales the volume. Runs before
//                  the game controller's start-up (the execution-order
//                  table), which rescales it again from its figures.
//  OnFrame         follows the boat in x and z; light on and off.
//  OnTriggerEnter  the catch.
//
// The object carries a trigger collider and a MeshRenderer whose `tint` is
// the surface colour.
#include "fishing/FishingRangeBase.h"

namespace game {

class FishingRange2 : public FishingRangeBase {
    ENG_COMPONENT(FishingRange2)
public:
    static inline eng::Ref<FishingRange2> Instance;

    bool rangeVisible = false;
    float showTime = 0;  // seconds the light stays on

    static void DeclareFields(eng::Fields<FishingRange2>& f);

    // Local scale (r, r, r) with r = totalSpecs.range * 0.01 + 0.4.
    void UpdateRange();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
