#pragma once
// Holder of the three message panels other components show and hide: the
// full inventory and locked fish messages of the fishing range, and the
// boat-on-its-way message of the docks and the boat. No behaviour of its own.
#include "platform/runtime/Component.h"
#include "presentation/UITween2.h"

namespace game {

class UIController : public eng::Component {
    ENG_COMPONENT(UIController)
public:
    static inline eng::Ref<UIController> Instance;

    eng::Ref<UITween2> noSpaceText;
    eng::Ref<UITween2> cantSellText;
    eng::Ref<UITween2> shipIsComing;

    static void DeclareFields(eng::Fields<UIController>& f) {
        f.Field("noSpaceText", &UIController::noSpaceText).Required()
            .Field("cantSellText", &UIController::cantSellText).Required()
            .Field("shipIsComing", &UIController::shipIsComing).Required();
    }

protected:
    void OnCreate() override;
};

}  // namespace game
