#pragma once
// Alpha and interaction of a whole UI subtree: the group's alpha multiplies
// the alpha of every graphic below it (groups inside groups multiply); with
// `interactable` false no button below it is interactable; with
// `blocksRaycasts` false nothing below it catches presses. A subtree whose
// combined alpha is 0 catches no presses either, so a faded-out panel left
// active never swallows taps meant for what is under it.
#include "platform/runtime/Component.h"

namespace eng {

class CanvasGroup : public Component {
    ENG_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void DeclareFields(Fields<CanvasGroup>& f) {
        f.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }
};

}  // namespace eng
