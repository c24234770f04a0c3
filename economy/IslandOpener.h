#pragma once
// A gate: a price pad that, once paid down, switches its own object off and
// reveals `block`, which grows from nothing to unit scale over 0.6 s. The
// payment is the pad's (PricePad); the id is the designer's `blockID`, and
// the saved keys are those of the islands (blockID + "Unlocked", blockID +
// "IslandPriceLeft"), so a gate and an island with one id share their state.
//
// Before the first frame: `block` goes off; an opened gate (saved flag)
// switches itself off and shows `block` at its designed scale at once;
// otherwise the remaining price is restored and shown. `unlocked` is only
// set from the saved flag: an opened gate's object being off is what ends
// its work.
#include "economy/PricePad.h"
#include "platform/runtime/GameObject.h"

namespace game {

class IslandOpener : public PricePad {
    ENG_COMPONENT(IslandOpener)
public:
    eng::Ref<eng::GameObject> block;

    static void DeclareFields(eng::Fields<IslandOpener>& f);

    // A design-time id: a random whole number below 999999, in decimal.
    void generateID();

protected:
    void OnFirstFrame() override;
    void Unlock() override;
};

}  // namespace game
