#pragma once
// An island that is bought from its price pad. While locked, its `activate`
// objects are off, its `animate` objects are at scale 0 and the pad shows the
// remaining price; paying it down (PricePad) unlocks it for good: the pad
// goes, the objects come on and grow in one after another (0.6 s each), the
// shop opens, a sound and a medium haptic play, and once the last object has
// grown the walkable ground is rebuilt.
//
// The island lies off the screen of a player standing on its pad, so
// `revealCamera` (a camera placement over the island, kept inactive; may be
// empty) is switched on from the unlock until a moment after the last
// object has grown: the player watches the island come up, then the view
// returns.
//
// Islands form a chain: an island whose `previousIsland` is still locked
// hides its pad one frame after start (when every island has restored its
// state) and shows it when the previous one raises onUnlocked. Until then it
// takes no payment, even from a character restored standing on it.
//
// The island's id is the `uniqueId` of the UniqueId component on its own
// object; it prefixes the saved keys (id + "Unlocked", id +
// "IslandPriceLeft"). An island without one is reported and stays locked.
//
// Before the first frame, and before the game controller's start-up (the
// order table), so that the docks see the restored `unlocked`:
//  onInited    raised at the end of the start-up.
//  onUnlocked  raised once when the player unlocks the island; the dock on
//              the same object and the next island of the chain listen.
#include <vector>

#include "economy/AnimateObject.h"
#include "economy/PricePad.h"
#include "economy/UniqueId.h"
#include "platform/object/Callback.h"
#include "platform/runtime/GameObject.h"

namespace game {

class SoundsContoller;
class ShopController;

class IslandController : public PricePad {
    ENG_COMPONENT(IslandController)
public:
    eng::Ref<SoundsContoller> sounds;
    eng::Ref<IslandController> previousIsland;
    eng::Ref<ShopController> shopController;
    eng::Ref<eng::GameObject> GUI;
    std::vector<eng::Ref<eng::GameObject>> activate;
    std::vector<AnimateObject> animate;
    eng::Ref<eng::GameObject> revealCamera;
    eng::Ref<UniqueId> generatedID;
    eng::CallbackList<> onInited;
    eng::CallbackList<> onUnlocked;

    static void DeclareFields(eng::Fields<IslandController>& f);

protected:
    void OnFirstFrame() override;
    void Unlock() override;
    void OnPaidStep() override;
    bool Offered() const override;

private:
    void ReadId();
    void Initialise();
    void ShowPad();
    eng::Routine CheckPreviousIsland();
    eng::Routine ScaleIn();
    void OpenShop();
};

}  // namespace game
