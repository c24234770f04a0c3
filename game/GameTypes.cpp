// The game's component types, and its before-first-frame order, in one place.
//
// The singletons the game controller looks up, and the components that
// must be ready when it starts, go first: the sound controller prepares its
// entries, the boat applies its model and finds its agent, the fishing range
// resolves the controller and every dock subscribes to mode changes, all
// before the game controller's start-up raises the first mode change and
// asks for the background music. The older fishing range comes after it:
// it scales itself once, from the figures that start-up computes. Everything
// else runs in creation order.
#include "game/GameTypes.h"

#include "core/AutoSaveSystem.h"
#include "core/Definations.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "core/UIController.h"
#include "economy/ChangeShipController.h"
#include "economy/CoinsAnimation.h"
#include "economy/IslandController.h"
#include "economy/IslandOpener.h"
#include "economy/ShopContainerUI.h"
#include "economy/ShopController.h"
#include "economy/ShopItemUI.h"
#include "economy/TutorialController.h"
#include "economy/UniqueId.h"
#include "economy/UpgradeItemController.h"
#include "fishing/BoidContoller2.h"
#include "fishing/BoidController.h"
#include "fishing/FishCathProgress.h"
#include "fishing/FishController.h"
#include "fishing/FishController2.h"
#include "fishing/FishStates.h"
#include "fishing/FishingRange.h"
#include "fishing/FishingRange2.h"
#include "fishing/InventoryController.h"
#include "fishing/InventoryItemUI.h"
#include "movement/CharacterController.h"
#include "movement/DockController.h"
#include "movement/RemoteTrigger.h"
#include "movement/ShipController.h"
#include "platform/EngineTypes.h"
#include "platform/runtime/ComponentRegistry.h"
#include "presentation/RandomMotion.h"
#include "presentation/SettingsPanel.h"
#include "presentation/SimpleAnimationSequence.h"
#include "presentation/UITween2.h"
#include "school/FlockPredator.h"
#include "school/FlockSleep.h"
#include "school/ShoalwiseController.h"
#include "school/ThreadManager.h"
#include "shell/AdsManager.h"
#include "shell/MenuController.h"
#include "shell/QuitDemo.h"
#include "shell/SDKInitter.h"
#include "shell/SceneLoad.h"

namespace game {

namespace {
template <class... T>
void RegisterAll() {
    (eng::ComponentRegistry::Get<T>(), ...);
}
}  // namespace

void RegisterGameTypes() {
    eng::RegisterEngineTypes();

    eng::ComponentRegistry::SetExecutionOrder({
        {"SoundsContoller", -100},
        {"ShipController", -90},
        {"FishingRange2", -80},
        {"DockController", -70},
        // Islands and gates restore their lock before the docks hear the
        // first mode change.
        {"IslandController", -60},
        {"IslandOpener", -60},
        {"GameController", 0},
        {"FishingRange", 10},
    });

    // core
    RegisterAll<AutoSaveSystem, Definations, GameController, SoundsContoller, UIController>();
    // movement
    RegisterAll<CharacterController, DockController, RemoteTrigger, ShipController>();
    // fishing
    RegisterAll<BoidContoller2, FishController2, FishStates, FishingRange2, InventoryController, InventoryItemUI>();
    RegisterAll<BoidController, FishCathProgress, FishController, FishingRange>();
    // economy
    RegisterAll<ChangeShipController, CoinsAnimation, IslandController, IslandOpener, ShopContainerUI, ShopController,
                ShopItemUI, TutorialController, UniqueId, UpgradeItemController>();
    // school
    RegisterAll<FlockPredator, FlockSleep, ShoalwiseController, Shoalwise::ThreadManager>();
    // presentation
    RegisterAll<RandomMotion, SettingsPanel, SimpleAnimationSequence, UITween2>();
    // shell
    RegisterAll<AdsManager, MenuController, QuitDemo, SDKInitter, SceneLoad>();
}

}  // namespace game
