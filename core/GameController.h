#pragma once
// The hub of the running game: the player mode, the coin balance and its
// on-screen counter, and the boat's effective figures. It runs the game's
// start-up in a fixed order, makes the upgrade rows, and passes control
// between the boat and the character (camera priorities and blend, sound,
// haptic tick).
//
// Callbacks (no arguments):
//  onInit         once, at the end of start-up (after `inited` is set).
//  onCoinsChange  every time the balance is re-read: every add, remove and
//                 refresh, at the moment of the change (before the counter
//                 animation, which may start later).
//  onModeChange   every mode initialisation: once at start-up and at each
//                 switch, before "AdDisplayed" is cleared.
//
// Start-up runs in the before-first-frame step; the execution-order table
// puts SoundsContoller, ShipController, FishingRange2 and DockController
// first, so entries are prepared, the boat has its model, figures and agent,
// the range has resolved us and every dock listens to onModeChange by then.
//
// What this file needs from the movement and fishing folders (by name):
//  ShipController:      Instance, Init(), active, isAuto (the "auto" field:
//                       `auto` is a C++ keyword, so the member is `isAuto`;
//                       the scene field keeps the name "auto"), dockPosition,
//                       specs, agent (Ref<NavMeshAgent>), inited.
//  CharacterController: Instance, Init(), active, inited.
//  DockController:      characterPos (Ref<GameObject>, the point where the
//                       character is put ashore).
//  FishingRange2:       Instance, UpdateRange() (RescaleRange).
#include <string_view>

#include "core/AllSpecs.h"
#include "core/PlayerModes.h"
#include "core/UIController.h"
#include "platform/camera/CameraBlendDefinition.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/object/Callback.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Text.h"

namespace game {

class Definations;
class ShipController;
class FishingRange2;
class CharacterController;
class SoundsContoller;
class DockController;

class GameController : public eng::Component {
    ENG_COMPONENT(GameController)
public:
    static inline eng::Ref<GameController> Instance;

    bool inited = false;
    eng::Ref<Definations> defs;
    eng::Ref<UIController> ui;
    eng::Ref<ShipController> shipController;
    eng::Ref<FishingRange2> fishingRange;
    eng::Ref<CharacterController> characterController;
    eng::Ref<SoundsContoller> sounds;
    PlayerModes playerMode = PlayerModes::Character;
    eng::Ref<DockController> activeDock;  // where the boat was last seen near a dock
    eng::Ref<eng::CameraBrain> cameraBrain;
    eng::CameraBlendDefinition cut;   // built at creation: a cut
    eng::CameraBlendDefinition ease;  // built at creation: ease-in-out over 1 s
    eng::Ref<eng::Text> coinsText;
    int totalCoins = 0;     // in-memory copy of "TotalCoins"
    AllSpecs totalSpecs;    // base figures of the owned boat plus upgrades
    eng::Ref<eng::NavMeshSurface> navSurface;  // on our own object, may be empty
    eng::CallbackList<> onInit;
    eng::CallbackList<> onCoinsChange;
    eng::CallbackList<> onModeChange;

    // Defined with the component (it names the movement types).
    static void DeclareFields(eng::Fields<GameController>& f);

    // The highest level of an upgrade. The shipped prices pass the largest
    // balance (2,147,483,647 coins) before level 50 of every row, so no
    // player reaches it; it bounds what an edited save can ask for.
    static constexpr int kMaxUpgradeLevel = 100;
    // The saved level of the figure `fieldName` (key fieldName + "Spec"),
    // held to 0..kMaxUpgradeLevel. A level outside (a hand-edited save) is
    // stored back held, with a warning naming the key, so the figures the
    // boat moves by stay within what the game can reach.
    static int SavedUpgradeLevel(std::string_view fieldName);

    // totalSpecs.F = upgrades.F.increaseRate * level(F + "Spec") + specs.F
    // for every figure, then the fishing range rescales.
    void CalculateSpecs();
    // Read-modify-write of "TotalCoins", then UpdateCoins(anim, delay). No
    // lower bound: callers only remove what the balance covers.
    void AddCoins(int amount, bool anim, float delay);
    void RemoveCoins(int amount, bool anim, float delay);
    // Re-reads the balance, raises onCoinsChange, then shows it: at once, or
    // counting from the old balance over 2 s after `delay` seconds.
    void UpdateCoins(bool anim, float delay);
    // Called by the docks.
    void SwitchToShip();
    void SwitchToChracter();
    // Rebuilds the navigation mesh when there is a surface.
    void UpdateNavmesh();
    // Test hook with no caller in the game.
    void Add1000Coins();

    void InitToCharacter();
    void InitToShip();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void OnModeChange();
    void CreateUpgrades();
    void ShowCoins(int value);
    // The one place that knows the fishing range type.
    void ResolveRange();
    void RescaleRange();
};

}  // namespace game
