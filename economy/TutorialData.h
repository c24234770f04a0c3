#pragma once
// One place the tutorial leads to: a marker object and three distances
// measured from the player's body to the marker's world position. Below
// `arrowHideDistance` the marker is shown instead of the arrow; below
// `completeDistance` the step is done. `arrowDistance` is how far ahead of
// the body the arrow's visible part floats while this step is current.
#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"

namespace game {

struct TutorialData {
    bool completed = false;  // found saved as done, or done in this run
    eng::Ref<eng::GameObject> stepObj;  // the marker; its world position is the target
    float arrowHideDistance = 0;
    float arrowDistance = 0;
    float completeDistance = 0;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("completed", &TutorialData::completed)
            .Field("stepObj", &TutorialData::stepObj).Required()
            .Field("arrowHideDistance", &TutorialData::arrowHideDistance)
            .Field("arrowDistance", &TutorialData::arrowDistance)
            .Field("completeDistance", &TutorialData::completeDistance);
    }
};

}  // namespace game
