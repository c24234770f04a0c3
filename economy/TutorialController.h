#pragma once
// Leads a new player through `steps` in order. For the first unfinished
// step it keeps `arrow` at the controlled body (the boat in boat mode, the
// character otherwise) facing the step's marker, swaps the arrow for the
// marker when the body comes within the step's arrowHideDistance, and
// completes the step within its completeDistance: the marker hides, true is
// stored under "TutorialStep" + index, the upgrade sound and a medium haptic
// tick play, and the next unfinished step becomes current. Once the last
// step's key is stored the tutorial is over for good: `allCompleted` is
// true, `arrowPivot` is hidden and this component disables itself, at that
// moment and at every later start-up.
//
// `arrowPivot` is the arrow's visible part, a child of `arrow`; its local z
// is set to the current step's arrowDistance, so it floats ahead along the
// arrow's facing. The controller must not sit on `arrow` (which it hides).
//
// Hooks:
//  OnCreate      sets Instance.
//  OnFirstFrame  finds the singletons, hides every marker, selects a step.
//  OnFrame       measures `distance` and moves, turns, shows and hides the
//                arrow and the marker; may complete the current step.
#include <vector>

#include "economy/TutorialData.h"
#include "platform/runtime/Component.h"

namespace game {

class CharacterController;
class GameController;
class ShipController;
class SoundsContoller;

class TutorialController : public eng::Component {
    ENG_COMPONENT(TutorialController)
public:
    static inline eng::Ref<TutorialController> Instance;

    eng::Ref<GameController> gameController;
    eng::Ref<CharacterController> characterController;
    eng::Ref<ShipController> shipController;
    eng::Ref<SoundsContoller> sounds;
    bool allCompleted = false;  // read by the shops before they ask for an ad
    eng::Ref<eng::GameObject> arrow;
    eng::Ref<eng::GameObject> arrowPivot;
    std::vector<TutorialData> steps;
    // The current step, as its index in `steps`; -1 until one is selected.
    int currentStep = -1;
    float distance = 0;  // body to current marker, measured every frame

    static void DeclareFields(eng::Fields<TutorialController>& f);

    // The current step's record, or null.
    TutorialData* CurrentStep();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // allCompleted from the last step's key alone.
    void CheckCompletion();
    void SelectStep();
    void CompleteCurrentStep();
};

}  // namespace game
