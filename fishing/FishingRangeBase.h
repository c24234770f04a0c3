#pragma once
// What the two fishing ranges (FishingRange for the older fish,
// FishingRange2 for the school fish) share: the references they resolve at
// their first frame, the surface colours, riding with the boat, the tint
// tween and the "no space" and "can't sell" messages. Each range keeps its
// own fields' declaration, scale rule, light rule and catch.
#include "platform/math/Rgba.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"

namespace game {

class FishStates;
class GameController;
class InventoryController;
class ShipController;
class UIController;

class FishingRangeBase : public eng::Component {
public:
    eng::Ref<ShipController> shipController;
    eng::Ref<GameController> gameController;
    eng::Ref<InventoryController> inventory;
    eng::Ref<FishStates> fishStates;
    eng::Ref<UIController> ui;
    eng::Rgba defaultColor{};  // lit: the surface colour at start
    eng::Rgba passiveColor{};  // dark: defaultColor with alpha 0
    eng::Ref<eng::MeshRenderer> renderer;

protected:
    // The singletons and this object's renderer; the lit colour from the
    // renderer's tint, the dark one from it with alpha 0.
    void ResolveAtFirstFrame();
    // Moves to the boat in x and z, keeping its own height.
    void FollowBoat();
    // A tween of the surface's tint (none without a renderer).
    void TintTo(eng::Rgba color, float duration);
    // Shown when hidden, hidden when shown; nothing without the UI.
    void ShowNoSpace();
    void ShowCantSell();
    void HideMessages();
};

}  // namespace game
