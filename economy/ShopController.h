#pragma once
// An island shop: buys one fish type. While the character stands in the
// selling volume (`trigger`), every carried fish of the shop's type is sold
// at the type's catalogue price: the coins are stored at once (the counter
// counts up 1.5 s later), the shop's coin burst plays with the selling sound
// and a medium haptic, the type's inventory row empties, and once the
// tutorial is complete at most one interstitial follows per mode switch
// ("AdDisplayed"). The larger `popupTrigger` volume shows a price popup
// hanging over `pivot` while the character is near.
//
// Opening the shop (Init) unlocks its fish type for catching (name +
// "FishSatate"). A shop with no island opens before the first frame; one on
// an island waits for the island to call Init (shown unlocked at start, or
// unlocked by the player). A shop opens once: a second Init does nothing.
//
// A `fishIndex` outside the catalogue is reported and the shop stays
// closed. Without a tutorial or an ads manager in the scene (the game
// started straight on "Main"), the ad rule is skipped and nothing is
// written for it. Sums are taken in 64 bits and held to an int.
#include <vector>

#include "core/DropdownData.h"
#include "core/Fish2.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/WorldSprite.h"

namespace game {

class Definations;
class IslandController;
class InventoryController;
class GameController;
class FishStates;
class SoundsContoller;
class CoinsAnimation;
class RemoteTrigger;
class ShopContainerUI;

class ShopController : public eng::Component {
    ENG_COMPONENT(ShopController)
public:
    eng::Ref<Definations> defs;
    eng::Ref<IslandController> islandController;
    eng::Ref<InventoryController> inventory;
    eng::Ref<GameController> gameController;
    eng::Ref<FishStates> fishStates;
    eng::Ref<SoundsContoller> sounds;
    eng::Ref<eng::GameObject> pivot;
    eng::Ref<eng::WorldSprite> sign;
    eng::Ref<CoinsAnimation> coinAnimation;
    eng::Ref<RemoteTrigger> trigger;
    eng::Ref<RemoteTrigger> popupTrigger;
    DropdownData fishIndex;
    Fish2 fish;
    eng::Ref<ShopContainerUI> shopContainer;
    std::vector<eng::Ref<eng::GameObject>> visualPoints;

    static void DeclareFields(eng::Fields<ShopController>& f);

    // Opens the shop (see above).
    void Init();
    // Sells every carried fish of the shop's type (the selling volume).
    void Buy();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void OnSellEnter(eng::Collider& other);
    void OnPopupEnter(eng::Collider& other);
    void OnPopupExit(eng::Collider& other);
    void ShowAd();

    bool validFish_ = false;
    bool opened_ = false;
    uint64_t sellToken_ = 0, popupEnterToken_ = 0, popupExitToken_ = 0;
};

}  // namespace game
