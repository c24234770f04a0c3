#pragma once
// The purchase panel for the next boat of the series (Definations.ships, in
// order): the next boat's picture, base speed, range and capacity, its price
// ("#,0" in "is-IS": 1500 reads "1.500") and a buy button that is live only
// while the balance covers the price. Buying stores "ActiveShip" + 1, takes
// the price (counter animated), swaps the boat's model and base figures,
// recomputes the figures and moves on to the following boat. With the last
// boat owned the open button goes and the panel hides, for good.
//
// The button check runs on every coin change (subscribed once, before the
// first frame); Upgrade checks the next boat and the price again itself, so
// a stale click can neither buy past the catalogue nor buy on credit.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"

namespace game {

class GameController;
class ShipController;
class SoundsContoller;
class Definations;
class UITween2;

class ChangeShipController : public eng::Component {
    ENG_COMPONENT(ChangeShipController)
public:
    eng::Ref<GameController> gameController;
    eng::Ref<ShipController> shipController;
    eng::Ref<SoundsContoller> sounds;
    eng::Ref<Definations> defs;
    eng::Ref<eng::GameObject> openButton;
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Text> speed;
    std::string speedText;
    eng::Ref<eng::Text> range;
    std::string rangeText;
    eng::Ref<eng::Text> capacity;
    std::string capacityText;
    eng::Ref<eng::Text> price;
    eng::Ref<eng::Button> buyButton;
    eng::Ref<eng::Outline> buyButtonOutline;
    eng::Ref<UITween2> uITween2;
    int currentPrice = 0;

    static void DeclareFields(eng::Fields<ChangeShipController>& f);

    // Shows the next boat, or closes the panel after the last one.
    void Init();
    // Buys the next boat (the buy button's click).
    void Upgrade();

protected:
    void OnFirstFrame() override;

private:
    // The index of the boat on offer, or -1 when the owned boat is the last.
    int NextShipIndex() const;
    void CheckButton();
};

}  // namespace game
