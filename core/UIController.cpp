/*
 * Binds the message panels as required scene fields and publishes the component through the static
 * Instance.
 */
#include "core/UIController.h"

#include "presentation/UITween2.h"

namespace game {

void UIController::DeclareFields(eng::Fields<UIController>& f) {
    f.Field("noSpaceText", &UIController::noSpaceText).Required()
        .Field("cantSellText", &UIController::cantSellText).Required()
        .Field("shipIsComing", &UIController::shipIsComing).Required();
}

// With several controllers, the one created last is the one Instance refers to.
void UIController::OnCreate() { Instance = this; }

}  // namespace game
