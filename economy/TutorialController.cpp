/*
 * Guides the player from marker to marker, with progress kept in the settings store. The first
 * frame hides the markers and calls SelectStep, which works out the current step from the saved
 * keys. Each frame then measures the distance to that step's marker, and coming close enough leads
 * to CompleteCurrentStep, which saves the key and calls SelectStep again. Since the next step is
 * found by reading the keys, the key must be written before SelectStep runs, or the same step
 * would be chosen again.
 */
#include "economy/TutorialController.h"

#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "movement/CharacterController.h"
#include "movement/ShipController.h"
#include "platform/math/Quat.h"
#include "platform/services/Haptics.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using namespace eng;

void TutorialController::DeclareFields(Fields<TutorialController>& f) {
    f.Field("gameController", &TutorialController::gameController)
        .Field("characterController", &TutorialController::characterController)
        .Field("shipController", &TutorialController::shipController)
        .Field("sounds", &TutorialController::sounds)
        .Field("allCompleted", &TutorialController::allCompleted)
        .Field("arrow", &TutorialController::arrow).Required()
        .Field("arrowPivot", &TutorialController::arrowPivot).Required()
        .Field("steps", &TutorialController::steps).Required()
        .Field("currentStep", &TutorialController::currentStep)
        .Field("distance", &TutorialController::distance);
}

// Before a step is selected the index is -1 and the result is null, which OnFrame and
// CompleteCurrentStep take as nothing to do. The pointer leads into the vector, so it must not be
// kept across a change of its size.
TutorialData* TutorialController::CurrentStep() {
    if (currentStep < 0 || currentStep >= static_cast<int>(steps.size())) return nullptr;
    return &steps[static_cast<size_t>(currentStep)];
}

void TutorialController::OnCreate() { Instance = this; }

void TutorialController::OnFirstFrame() {
    gameController = GameController::Instance;
    shipController = ShipController::Instance;
    characterController = CharacterController::Instance;
    sounds = SoundsContoller::Instance;
    for (TutorialData& step : steps)
        if (GameObject* marker = step.stepObj.get()) marker->SetActive(false);
    SelectStep();
}

void TutorialController::CheckCompletion() {
    // Without steps there is nothing to lead to: the tutorial counts as done
    // (so ads may follow sales), and no key is read or written. Reading the
    // last step's key here would ask for "TutorialStep-1", which is never
    // written, and leave the tutorial running for ever.
    if (steps.empty()) {
        allCompleted = true;
        return;
    }
    // The last key decides alone: with 4 steps, a true value for index 3 ends the tutorial even if
    // an earlier key is unset.
    allCompleted = SettingsStore::Getbool(SavedKeys::TutorialStep(static_cast<int>(steps.size()) - 1));
}

void TutorialController::SelectStep() {
    CheckCompletion();
    if (allCompleted) {
        // Once the component is disabled, OnFrame no longer looks after the arrow, so its visible
        // part is hidden here first.
        if (GameObject* pivot = arrowPivot.get()) pivot->SetActive(false);
        SetEnabled(false);
        return;
    }
    // Stops at the first step whose key is not set: with keys 0 and 1 stored, those two are marked
    // completed and i ends at 2.
    size_t i = 0;
    for (; i < steps.size(); ++i) {
        if (!SettingsStore::Getbool(SavedKeys::TutorialStep(static_cast<int>(i)))) break;
        steps[i].completed = true;
        if (GameObject* marker = steps[i].stepObj.get()) marker->SetActive(false);
    }
    // Getting here with every key set would need the last one to be true, which CheckCompletion
    // has just ruled out; the test keeps the index below in range.
    if (i == steps.size()) return;
    currentStep = static_cast<int>(i);
    if (GameObject* pivot = arrowPivot.get()) {
        Vec3 p = pivot->transform().localPosition();
        // Only z is replaced, so the x and y offsets set in the scene survive each change of step.
        p.z = steps[i].arrowDistance;
        pivot->transform().SetLocalPosition(p);
    }
}

void TutorialController::OnFrame() {
    TutorialData* step = CurrentStep();
    if (!step) return;
    GameObject* marker = step->stepObj.get();
    const bool inBoat = gameController && gameController->playerMode == PlayerModes::Ship;
    Component* controlled = inBoat ? static_cast<Component*>(shipController.get())
                                   : static_cast<Component*>(characterController.get());
    if (!marker || !controlled) return;

    const Vec3 body = controlled->transform().position();
    const Vec3 target = marker->transform().position();
    distance = Vec3::Distance(body, target);

    if (GameObject* pointer = arrow.get()) {
        pointer->transform().SetPosition(body);
        // A marker at the body, or straight above or below it, gives no
        // heading to face: the arrow keeps the one it has.
        const Vec3 forward = (target - body).normalized();
        // For a unit heading the squared length of this cross product is the squared sine of its
        // angle to up, so 1e-12 stands for a sine of one millionth.
        if (Vec3::Cross(Vec3::up(), forward).sqrMagnitude() >= 1e-12f)
            pointer->transform().SetRotation(Quat::LookRotation(forward, Vec3::up()));
    }

    if (distance < step->arrowHideDistance) {
        if (GameObject* pointer = arrow.get()) pointer->SetActive(false);
        marker->SetActive(true);
    } else {
        if (GameObject* pointer = arrow.get()) pointer->SetActive(true);
        marker->SetActive(false);
    }

    // Checked after the marker has been switched on above, because completing the step hides it;
    // in the other order a finished marker would be shown again.
    if (distance < step->completeDistance && !step->completed) CompleteCurrentStep();
}

void TutorialController::CompleteCurrentStep() {
    TutorialData* step = CurrentStep();
    if (!step) return;
    const int index = currentStep;
    if (GameObject* marker = step->stepObj.get()) marker->SetActive(false);
    step->completed = true;
    SettingsStore::SetBool(SavedKeys::TutorialStep(index), true);
    if (SoundsContoller* s = sounds.get()) s->PlaySound(Sounds::upgrade);
    Haptics::MediumImpact();
    SelectStep();
}

}  // namespace game
