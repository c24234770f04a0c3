#pragma once
// The older fishing range: the zone around the boat in which older fish
// (FishController) are caught over time. It rides with the boat at its own
// fixed height, takes the boat's range figure itself as its scale, keeps the
// list of older fish inside it and the list of those under catch (the fish
// add and remove themselves there), lights its surface while any older fish
// is inside, and shows the "no space" and "can't sell" messages. The catch
// itself is run by the fish.
//
// Hooks:
//  OnCreate        sets Instance.
//  OnFirstFrame    resolves the singletons and the renderer, takes the
//                  surface colour, scales itself from the range figure and
//                  runs the light rule. The execution-order table puts it
//                  after the game controller, whose start-up computes the
//                  figures (read before that, the figure is 0).
//  OnFrame         follows the boat in x and z.
//  OnTriggerEnter  an older fish comes in: it is listed, and the messages
//                  are shown (no room for an unlocked type; a locked type
//                  on its first entry). Then the light rule.
//  OnTriggerExit   an older fish leaves: when none is left the messages are
//                  hidden. Then the light rule.
// Light rule: a 0.2 s tint tween to the lit colour while older fish are
// listed, otherwise to the dark one (the lit colour with alpha 0).
//
// Objects tagged "Fish" without a FishController (the school fish) are not
// older fish: they change nothing but the light rule's run.
//
// The object is tagged "FishingRange" and carries a trigger collider and a
// MeshRenderer whose `tint` is the surface colour.
#include <vector>

#include "fishing/FishingRangeBase.h"

namespace game {

class FishController;

class FishingRange : public FishingRangeBase {
    ENG_COMPONENT(FishingRange)
public:
    static inline eng::Ref<FishingRange> Instance;

    std::vector<eng::Ref<FishController>> fishes;         // older fish inside
    std::vector<eng::Ref<FishController>> catcingFishes;  // under catch

    static void DeclareFields(eng::Fields<FishingRange>& f);

    // Local scale (r, r, r) with r = totalSpecs.range, unconverted. Without
    // a game controller the scale is left as it is.
    void UpdateRange();
    // Drops the fish from both lists and returns its object to the pool at
    // once. The light is left as it is until the next contact.
    void OnFishCatched(FishController& fish);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    void LightRule();
};

}  // namespace game
