// Start-up order matters here: the mode is initialised (raising the first
// onModeChange, which every dock hears) before the boat and the character
// restore their saved places, and the figures are computed before the
// upgrade rows exist; the rows compute them again in their own first frame.
#include "core/GameController.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "core/Definations.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "economy/UpgradeItemController.h"
#include "fishing/FishingRange2.h"
#include "movement/CharacterController.h"
#include "movement/DockController.h"
#include "movement/ShipController.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/runtime/World.h"
#include "platform/services/Haptics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/NumberFormat.h"


namespace game {

using namespace eng;

// The references to other components, playerMode and totalCoins are filled again in OnFirstFrame,
// so a scene value for them does not outlast start-up; cameraBrain and coinsText are not looked up
// in code and have to come from the scene.
void GameController::DeclareFields(Fields<GameController>& f) {
    f.Field("inited", &GameController::inited)
        .Field("defs", &GameController::defs)
        .Field("ui", &GameController::ui)
        .Field("shipController", &GameController::shipController)
        .Field("fishingRange", &GameController::fishingRange)
        .Field("characterController", &GameController::characterController)
        .Field("sounds", &GameController::sounds)
        .Field("playerMode", &GameController::playerMode)
        .Field("activeDock", &GameController::activeDock)
        .Field("cameraBrain", &GameController::cameraBrain).Required()
        .Field("cut", &GameController::cut)
        .Field("ease", &GameController::ease)
        .Field("coinsText", &GameController::coinsText).Required()
        .Field("totalCoins", &GameController::totalCoins)
        .Field("totalSpecs", &GameController::totalSpecs)
        .Field("navSurface", &GameController::navSurface);
}

void GameController::OnCreate() {
    Instance = this;
    cut = CameraBlendDefinition::Cut();
    ease = CameraBlendDefinition::EaseInOut(1.0f);
}

// The references are fetched before anything else because the steps below test them for null and
// silently skip what is missing: a lookup moved further down would leave its part of the start-up
// undone.
void GameController::OnFirstFrame() {
    defs = Definations::Instance;
    ui = UIController::Instance;
    shipController = ShipController::Instance;
    characterController = CharacterController::Instance;
    // Has to come before CalculateSpecs, whose last step rescales the range through this
    // reference.
    ResolveRange();
    sounds = SoundsContoller::Instance;
    navSurface = GetComponent<NavMeshSurface>();

    // The first camera choice lands without a visible blend.
    if (cameraBrain) cameraBrain->defaultBlend = cut;
    if (sounds) sounds->PlayMusic(Musics::background);

    // A new game has no stored mode and reads 0, so it starts as the character.
    int mode = SettingsStore::GetInt(SavedKeys::PlayerMode, 0);
    // Any other value would activate neither body and be saved again: the
    // game would start unplayable on every launch.
    if (mode != static_cast<int>(PlayerModes::Character) && mode != static_cast<int>(PlayerModes::Ship)) {
        Log::Warning("saved \"" + std::string(SavedKeys::PlayerMode) + "\" is " + std::to_string(mode) +
                     ", neither 0 (character) nor 1 (ship): starting as the character");
        // Corrected in memory only; once `inited` is set, the next auto-save writes the corrected
        // mode over the bad one.
        mode = static_cast<int>(PlayerModes::Character);
    }
    // Set before the mode is initialised, because InitToShip and InitToCharacter raise
    // onModeChange and a listener may read playerMode.
    playerMode = static_cast<PlayerModes>(mode);
    if (mode == 1)
        InitToShip();
    else if (mode == 0)
        InitToCharacter();

    if (shipController) shipController->Init();
    if (characterController) characterController->Init();
    CalculateSpecs();
    // Fills totalCoins from the store and shows it at once. Listeners of onCoinsChange hear this
    // first read before onInit is raised.
    UpdateCoins(false, 0);
    CreateUpgrades();
    // Set before onInit, so listeners find it true. It also opens the gate in
    // AutoSaveSystem::Save, which does not write the mode until then.
    inited = true;
    onInit();
    UpdateNavmesh();
}

int GameController::SavedUpgradeLevel(std::string_view fieldName) {
    const std::string key = SavedKeys::Spec(fieldName);
    const int stored = SettingsStore::GetInt(key, 0);
    // For example, a stored 250 is taken as 100 and a stored -3 as 0.
    const int level = std::clamp(stored, 0, kMaxUpgradeLevel);
    if (level != stored) {
        Log::Warning("saved \"" + key + "\" holds the upgrade level " + std::to_string(stored) + ", outside 0.." +
                     std::to_string(kMaxUpgradeLevel) + "; it is taken as " + std::to_string(level));
        // Writing the held level back means the warning is not repeated at the next read.
        SettingsStore::SetInt(key, level);
    }
    return level;
}

// One index walks three parallel lists: the names, the figures and the upgrades. A different order
// in any of them would pair a figure with another one's rate or saved level.
void GameController::CalculateSpecs() {
    ShipController* ship = shipController.get();
    Definations* catalogue = defs.get();
    for (size_t i = 0; i < AllSpecs::kNames.size(); ++i) {
        float AllSpecs::*figure = AllSpecs::kMembers[i];
        // Without a boat the base is 0, and without a catalogue the rate is 0, which leaves the
        // bare base figure.
        const float base = ship ? ship->specs.*figure : 0.0f;
        const float rate = catalogue ? (catalogue->upgrades.*ShipUpgrades::kMembers[i]).increaseRate : 0.0f;
        const int level = SavedUpgradeLevel(AllSpecs::kNames[i]);
        // With a base of 5, a rate of 0.5 and level 3 the figure is 0.5 * 3 + 5 = 6.5. It is
        // computed afresh from the base each time, so repeated calls do not add up.
        totalSpecs.*figure = rate * static_cast<float>(level) + base;
    }
    RescaleRange();
}

namespace {
// The balance in 64 bits, held to what an int can store: a sale of a huge
// hold, or a hand-edited save, never wraps the balance round.
int SaturatedBalance(int64_t balance) { return static_cast<int>(std::clamp<int64_t>(balance, INT_MIN, INT_MAX)); }
}  // namespace

void GameController::AddCoins(int amount, bool anim, float delay) {
    const int64_t stored = SettingsStore::GetInt(SavedKeys::TotalCoins, 0);
    // The sum is made in 64 bits before it is held: 2,147,483,000 + 1,000 gives 2,147,484,000,
    // which is stored as 2,147,483,647.
    SettingsStore::SetInt(SavedKeys::TotalCoins, SaturatedBalance(stored + amount));
    UpdateCoins(anim, delay);
}

void GameController::RemoveCoins(int amount, bool anim, float delay) {
    const int64_t stored = SettingsStore::GetInt(SavedKeys::TotalCoins, 0);
    // Subtracted directly instead of adding -amount, since the negation of INT_MIN does not fit an
    // int.
    SettingsStore::SetInt(SavedKeys::TotalCoins, SaturatedBalance(stored - amount));
    UpdateCoins(anim, delay);
}

void GameController::UpdateCoins(bool anim, float delay) {
    // Taken before the re-read below, as it is the number the animated count starts from.
    const int old = totalCoins;
    totalCoins = SettingsStore::GetInt(SavedKeys::TotalCoins, 0);
    // Raised after totalCoins is renewed, so listeners read the new balance, and raised even when
    // the balance has not changed.
    onCoinsChange();
    if (anim) {
        // No ease is asked for: the tween library's default applies. A new
        // count does not stop one still running; the later one writes last.
        Ref<Text> label = coinsText;
        // The callback holds its own reference to the label and tests it at each step, so the
        // label may go away during the count. Fractions are cut off: 149.7 shows as 149.
        Tween t = Tweens::Value(static_cast<float>(old), static_cast<float>(totalCoins), 2.0f, [label](float v) {
            if (label) label->text = NumberFormat::FormatInt(static_cast<int>(v));
        });
        t.SetDelay(delay);
        if (Text* l = label.get()) t.SetTarget(l);
    } else {
        // `delay` has no effect on this path.
        ShowCoins(totalCoins);
    }
}

void GameController::ShowCoins(int value) {
    if (coinsText) coinsText->text = NumberFormat::FormatInt(value);
}

void GameController::Add1000Coins() { AddCoins(1000, false, 0); }

void GameController::CreateUpgrades() {
    Definations* catalogue = defs.get();
    if (!catalogue || !catalogue->upgradeItemUI) return;
    for (size_t i = 0; i < AllSpecs::kNames.size(); ++i) {
        const UpgradeData& upgrade = catalogue->upgrades.*ShipUpgrades::kMembers[i];
        // An inactive upgrade gets no row, yet CalculateSpecs still counts its saved level.
        if (!upgrade.active) continue;
        GameObject* row = world().Instantiate(*catalogue->upgradeItemUI, Vec3{0, 0, 0}, Quat::identity(),
                                              catalogue->upgradesContainer.get());
        // Named after its figure, so that "click speed" finds its buy button.
        row->name = std::string(AllSpecs::kNames[i]);
        if (auto* item = row->GetComponent<UpgradeItemController>()) {
            // This must be the exact figure name, because saved levels are keyed by it: "speed" is
            // stored under "speedSpec".
            item->fieldName = row->name;
            item->data = upgrade;
        }
    }
}

// Leaves playerMode to the caller. onModeChange comes last, when flags, cameras and the
// character's object already fit the new mode.
void GameController::InitToCharacter() {
    if (shipController) shipController->active = false;
    if (characterController) characterController->active = true;
    if (defs) {
        if (defs->characterCamera) defs->characterCamera->priority = 1;
        if (defs->shipCamera) defs->shipCamera->priority = 0;
    }
    if (characterController) characterController->gameObject().SetActive(true);
    OnModeChange();
}

void GameController::InitToShip() {
    if (defs) {
        if (defs->characterCamera) defs->characterCamera->priority = 0;
        if (defs->shipCamera) defs->shipCamera->priority = 1;
    }
    if (characterController) characterController->gameObject().SetActive(false);
    if (ShipController* ship = shipController.get()) {
        // The agent is switched off at start-up in boat mode as well as at each switch, and
        // InitToCharacter does not switch it on again.
        if (ship->agent) ship->agent->SetEnabled(false);
        ship->active = true;
        // A boat on its way to a dock stops being steered there.
        ship->isAuto = false;
    }
    if (characterController) characterController->active = false;
    OnModeChange();
}

void GameController::OnModeChange() {
    onModeChange();
    // One interstitial is allowed again after the next sale.
    SettingsStore::SetBool(SavedKeys::AdDisplayed, false);
}

void GameController::SwitchToShip() {
    playerMode = PlayerModes::Ship;
    // Chosen before InitToShip swaps the camera priorities, so the swap finds the ease in place of
    // the start-up cut.
    if (cameraBrain) cameraBrain->defaultBlend = ease;
    if (sounds) {
        sounds->PlaySound(Sounds::switchPlayerMode);
        sounds->StopMusic(Musics::walking);
    }
    Haptics::LightImpact();
    InitToShip();
}

void GameController::SwitchToChracter() {
    playerMode = PlayerModes::Character;
    // The boat is held here from now on.
    if (shipController) shipController->dockPosition = shipController->transform().position();
    // With no dock or no landing point the character keeps its old place. The move is made before
    // InitToCharacter activates the object, so it does not appear at the old spot first.
    if (DockController* dock = activeDock.get()) {
        GameObject* point = dock->characterPos.get();
        if (point && characterController)
            characterController->transform().SetPositionAndRotation(point->transform().position(),
                                                                    point->transform().rotation());
    }
    if (cameraBrain) cameraBrain->defaultBlend = ease;
    if (sounds) {
        sounds->PlaySound(Sounds::switchPlayerMode);
        sounds->StopMusic(Musics::boatMoving);
    }
    Haptics::LightImpact();
    InitToCharacter();
}

void GameController::UpdateNavmesh() {
    if (NavMeshSurface* surface = navSurface.get()) surface->BuildNavMesh();
}

void GameController::ResolveRange() {
    fishingRange = FishingRange2::Instance;
}

// Does nothing while the range is unresolved, so CalculateSpecs also works in a scene without one.
void GameController::RescaleRange() {
    if (FishingRange2* range = fishingRange.get()) range->UpdateRange();
}

}  // namespace game
